#pragma once

#include <QString>

// The message class: joins outbound segments, detects the MLLP framing, parses inbound messages
// into segment records and stores results. One process-wide instance, created on first use.
class MessageDef {
public:
    MessageDef();

    // ---- Outbound: segment joiners ----



    // ---- Inbound: segment records, recognition, parsing ----



    // ---- Inbound: result storage ----


};

MessageDef &objMessageDef();
