// Any bytes as the result storage reads a message: split into lines at CR and FS, each line
// recognised and parsed into its record, and the time stamps of the records formatted. The parse
// must neither crash nor read out of bounds; an error it raises (the sero-test look-up has no
// database here) is an ordinary outcome.
#include "hl7/MessageDef.h"
#include "platform/Ansi.h"
#include "platform/Error.h"

#include <QStringList>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // One instance for the run, as in the program: records carry over from one message to the next.
    static MessageDef md;
    const QString text = platform::fromAnsi(QByteArray(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size)));
    for (const QString &line : MessageDef::SegmentLines(text)) {
        if (!md.Is_Valid_Line(line))
            continue;
        try {
            md.getSegment(md.Remove_VT(line));
        } catch (const platform::Error &) {
            continue;
        }
        for (int t = 0; t < MessageDef::SegmentTypeCount; ++t)
            for (int k = -1; k <= MessageDef::FieldCount(static_cast<MessageDef::SegmentType>(t)); ++k)
                (void)md.Field(static_cast<MessageDef::SegmentType>(t), k).size();
        // An empty stamp would ask the server for its time: only stamps that came in are formatted.
        const std::pair<MessageDef::SegmentType, int> stamps[] = {{MessageDef::segOBX, MessageDef::obxAnalysisDT},
                                                                  {MessageDef::segOBX, MessageDef::obxObservationDT},
                                                                  {MessageDef::segOBR, 14},
                                                                  {MessageDef::segOBR, 22}};
        for (const auto &[type, field] : stamps) {
            QString stamp = md.Field(type, field);
            if (stamp.isEmpty())
                continue;
            for (qint16 style = 0; style <= 5; ++style)
                (void)md.formatDT(stamp, style);
        }
    }
    return 0;
}
