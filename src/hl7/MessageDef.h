#pragma once

#include <QString>

// The message class: joins outbound segments, detects the MLLP framing, parses inbound messages
// into segment records and stores results. One process-wide instance, created on first use.
class MessageDef {
public:
    MessageDef();

    // ---- Outbound: segment joiners ----



    // ---- Inbound: segment records, recognition, parsing ----
public:
    // The segment types in the class's order; each has one record and one flag.
    enum SegmentType { segMSH, segMSA, segNTE, segPID, segPCD, segPV1, segORC, segOBR, segTCD, segOBX, segEQU,
                       segSAC, SegmentTypeCount };

    // Fields of OBXRecord. The other records hold field n of the segment at n (MSH-n at n - 1,
    // since MSH-1 is the separator itself); PID keeps PID-5's five components at 5 to 9 and PID-6
    // to PID-30 at 10 to 34; OBR keeps OBR-4's first component at 44.
    enum OBXField { obxId, obxSetId, obxValueType, obxTestCode, obxSubId, obxValue, obxUnits, obxRangeLow,
                    obxRangeHigh, obxRangeText, obxAbnormalFlags, obxProbability, obxNature, obxResultStatus,
                    obxDateLastNormal, obxUserAccess, obxObservationDT, obxProducerId, obxObserver, obxMethod,
                    obxEquipment, obxAnalysisDT, OBXFieldCount };

    // True once getSegment has parsed a line of the type; only InitSegDetectors clears them.
    bool bolHasMSH = false;
    bool bolHasMSA = false;
    bool bolHasNTE = false;
    bool bolHasPID = false;
    bool bolHasPCD = false;
    bool bolHasPV1 = false;
    bool bolHasORC = false;
    bool bolHasOBR = false;
    bool bolHasTCD = false;
    bool bolHasOBX = false;
    bool bolHasEQU = false;
    bool bolHasSAC = false;

    // True when msg is exactly one of the twelve ids; it then becomes the current segment id.
    bool Valid_Segment(QString msg);
    // Parses the line into the record of the type the last recognition named (not the line's own id).
    bool getSegment(const QString &msg);
    bool Has_VT(const QString &msg) const;
    bool Has_FS(const QString &msg) const;
    // Drops the first character of a text that holds the start byte anywhere.
    QString Remove_VT(const QString &msg) const;
    void InitSegDetectors();
    bool ValidData(const QString &msg);
    // Valid_Segment of the first three characters after Remove_VT (public so that the parse can be
    // driven and measured line by line).
    bool Is_Valid_Line(const QString &msg);
    // An HL7 time stamp as display text by style (3: "January 05, 2026 7:04:09 AM"). An empty
    // stamp is first set to the server time, in the caller's variable.
    QString formatDT(QString &DTstr, qint16 myDTdef);

    // Read access to the records for the codec's users: field k of a type's last parsed line.
    const QString &Field(SegmentType type, int k) const;
    static int FieldCount(SegmentType type);
    const QString &SegmentId() const { return strSegmentId; }

private:
    static constexpr int kMaxFields = 45;  // OBRRecord, the longest
    using Record = QString[kMaxFields];

    void Clear_NTE();
    void Parse_Fields(const QString &msg, SegmentType type, Record &out);
    void Parse_PID(const QString &msg, Record &out);
    void Parse_OBR(const QString &msg, Record &out);
    void Parse_OBX(const QString &msg, Record &out);

    QString strSegmentId;
    int m_segmentType = -1;  // the index of strSegmentId, -1 before the first recognition
    Record m_records[SegmentTypeCount];

    // ---- Inbound: result storage ----
public:
    // Applies one inbound message in one transaction: results, notes and acknowledgements.
    // False after an error, which has been rolled back, shown and logged.
    bool HandleInput(const QString &LISData);
    // The same for the point-of-care glucose mode (LIS id "GLUC-POCT").
    bool HandleInputPOCT(const QString &LISData);

private:
    enum class ResultMode { Laboratory, Glucose };
    bool ApplyMessage(const QString &LISData, ResultMode mode);
    QString CollectNotes(const QStringList &lines, qsizetype from);
    void SaveNote();
    void SaveResult(const QStringList &lines, qsizetype i, const QString &orcNotes, const QString &obrNotes);
    void SaveGlucoseResult(const QStringList &lines, qsizetype i);
};

MessageDef &objMessageDef();

// True while result storage holds its transaction open: handlers that run in its yields and write
// to the database (the order poll, the untag timer) wait for their next tick instead of joining it.
bool ResultTransactionOpen();
