#pragma once

#include <QString>
#include <QVariant>

#include <functional>

// The message class: joins outbound segments, detects the MLLP framing, parses inbound messages
// into segment records and stores results. One process-wide instance, created on first use.
class MessageDef {
public:
    MessageDef();

    // ---- Outbound: segment joiners ----

    // One joiner per outbound segment: the id, then each field value behind a "|", then the
    // terminator. Values go in exactly as given (nothing trimmed, escaped or checked); the builders
    // make them safe. MSH, PID, PV1, ORC, OBR, SPM and EVN end by the connection mode in force at the
    // call (CR LF for file transfer, CR for sockets); MSA, NTE, TCD, OBX, EQU and SAC always end with CR.
    QString Create_MSH(const QString &RecordType, const QString &EncChr, const QString &SendingApp,
                       const QString &SendingFac, const QString &ReceivingApp, const QString &ReceivingFac,
                       const QString &MsgDateTime, const QString &Security, const QString &MsgType,
                       const QString &MsgCtrlID, const QString &ProcessingID, const QString &VersionID,
                       const QString &SequenceNum, const QString &ContPtr, const QString &AcceptAckType,
                       const QString &AppAckType, const QString &CountryCode, const QString &ChrSet,
                       const QString &MsgLang);
    QString Create_MSA(const QString &RecordType, const QString &AckCode, const QString &MsgCtrlID,
                       const QString &TxtMsg, const QString &ExSequenceNum, const QString &DelayedAckType,
                       const QString &ErrCondition);
    QString Create_NTE(const QString &RecordType, const QString &SetId, const QString &CommentSource,
                       const QString &Comment);
    QString Create_PID(const QString &RecordType, const QString &SetId, const QVariant &ExternalPID,
                       const QString &InternalPID, const QString &AlternatePID, const QString &PatientName,
                       const QString &MotherMName, const QString &BirthDateTime, const QString &Sex,
                       const QString &Alias, const QString &Race, const QString &Address, const QString &CountryCode,
                       const QString &HomePhoneNum, const QString &BusinessPhoneNum, const QString &PrimaryLang,
                       const QString &MaritalStat, const QString &Religion, const QString &AccountNum,
                       const QString &SSNNum, const QString &DriverLicense, const QString &MotherID,
                       const QString &EthnicGrp, const QString &BirthPlace, const QString &MultBirthIndic,
                       const QString &BirthOrder, const QString &Citizenship, const QString &VetMilStat,
                       const QString &Nationality, const QString &DeathDateTime, const QString &DeathIndic);
    // Nothing calls it; it joins nothing and gives the empty text.
    QString Create_PCD(const QString &RecordType, const QString &ExpBirthDate, const QString &MensCycleMeno,
                       const QString &ActiveMedic, const QString &Species);
    // PV1-1 is always "1": Class lands in PV1-2.
    QString Create_PV1(const QString &RecordType, const QString &Class, const QString &Location,
                       const QString &AdmType, const QString &PreAdmNum, const QString &PriorLocation,
                       const QString &AttendingDoc, const QString &ReferringDoc, const QString &ConsultingDoc,
                       const QString &HospService);
    QString Create_ORC(const QString &RecordType, const QString &OrdCtrl, const QString &PlacerOrdNum,
                       const QString &FillerOrdNum, const QString &PlacerGrpNum, const QString &OrdStat,
                       const QString &RespFlag, const QString &QtyTiming, const QString &Parent,
                       const QString &TransDateTime, const QString &EnteredBy, const QString &VerifiedBy,
                       const QString &OrdProvider, const QString &EntererLoc, const QString &CallBackPhoneNum,
                       const QString &OrdEffDateTime, const QString &OrdCtrlCodeReason, const QString &EntOrg,
                       const QString &EntDevice, const QString &ActionBy);
    QString Create_OBR(const QString &RecordType, const QString &SetId, const QString &PlacerOrdNum,
                       const QString &FillerOrdNum, const QString &UnivServID, const QString &Priority,
                       const QString &ReqDateTime, const QString &ObDateTime, const QString &ObEndDateTime,
                       const QString &CollectVol, const QString &CollectID, const QString &SpecActCode,
                       const QString &DangerCode, const QString &RelClinInfo, const QString &SpecRecDateTime,
                       const QString &SpecSource, const QString &OrdProvider, const QString &OrdCBPhoneNum,
                       const QString &PlacerF1, const QString &PlacerF2, const QString &FillerF1,
                       const QString &FillerF2, const QString &ResultsRpt, const QString &ChargeToPrac,
                       const QString &DiagServSecID, const QString &ResultStat, const QString &ParentResult,
                       const QString &QtyTiming, const QString &ResultCopTo, const QString &Parent,
                       const QString &TranspoMode, const QString &ReasonForStudy, const QString &PrincipalResult,
                       const QString &AssResInt, const QString &Technician, const QString &Transcriptionist,
                       const QString &SchedDateTime, const QString &SampCont, const QString &TranspoLogistics,
                       const QString &CollectComment, const QString &TranspoArrResp, const QString &TranspoArr,
                       const QString &EscortReq, const QString &TranspoComment);
    QString Create_TCD(const QString &RecordType, const QString &SetId, const QString &UnivServID,
                       const QString &AutoDilFact, const QString &RerunDilFact, const QString &PreDilFact,
                       const QString &EndoContent, const QString &AutoRerunAllowed, const QString &ReflexAllowed,
                       const QString &AnalyteRepStat);
    QString Create_OBX(const QString &RecordType, const QString &SetId, const QString &ValueType,
                       const QString &ObservID, const QString &ObservSubID, const QString &ObservValue,
                       const QString &Units, const QString &RefRange, const QString &AbnormalFlags,
                       const QString &Probability, const QString &NatureOfAT, const QString &ObservResStat,
                       const QString &DateLastObsNV, const QString &UserAccessCheck, const QString &DateTimeObs,
                       const QString &ProdID, const QString &RespObs, const QString &ObsMethod,
                       const QString &EquipInsID, const QString &DateTimeAnalysis);
    QString Create_EQU(const QString &RecordType, const QString &EquipmentID, const QString &EventDateTime,
                       const QString &EquipmentState, const QString &LocRemCtrlState, const QString &AlertLevel);
    QString Create_SAC(const QString &RecordType, const QString &ExternalAccID, const QString &AccID,
                       const QString &ContainerID, const QString &ParentContID, const QString &EquipmentContID,
                       const QString &SpecimenSource, const QString &RegDateTime, const QString &ContainerStat,
                       const QString &CarrierType, const QString &CarrierID, const QString &PosInCarrier,
                       const QString &TrayType, const QString &TrayID, const QString &PosInTray,
                       const QString &Location, const QString &ContainerHgt, const QString &ContainerDmtr,
                       const QString &BarrierDelta, const QString &BottomDelta, const QString &ContainerHgtDmtr,
                       const QString &ContainerVol, const QString &AvailableVol, const QString &InitSpecVol,
                       const QString &VolumeUnits, const QString &SeparatorType, const QString &CapType,
                       const QString &Additive, const QString &SpecComponent, const QString &DillFactor,
                       const QString &Treatment, const QString &Temperature, const QString &HemoIndex,
                       const QString &HemoIndexUnits, const QString &LipIndex, const QString &LipIndexUnits,
                       const QString &IctIndex, const QString &IctIndexUnits, const QString &FibIndex);
    QString Create_SPM(const QString &RecordType, const QString &SetId, const QString &SpecimenId,
                       const QString &Specimen, const QString &SpecimenType, const QString &TypeModifier,
                       const QString &Additives, const QString &CollectionMethod, const QString &SourceSite,
                       const QString &SourceSiteModifier, const QString &CollectionSite, const QString &Role,
                       const QString &CollectionAmount, const QString &GroupedSpecimenCount,
                       const QString &Description, const QString &HandlingCode, const QString &RiskCode,
                       const QString &CollectionDT, const QString &ReceivedDT, const QVariant &ExpirationDT,
                       const QString &Availability, const QString &RejectReason, const QString &Quality,
                       const QString &Appropriateness, const QString &Condition, const QString &CurrentQuantity,
                       const QString &NumOfContainers, const QString &ContainerType,
                       const QString &ContainerCondition, const QString &ChildRole);
    // The builder passes the event type code "O01" as SetId.
    QString Create_EVN(const QString &RecordType, const QString &SetId);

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
    // The text without its start bytes, wherever they stand.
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
    // What becomes of an acknowledgement the message holds: its caller's actions on the order sent
    // under the MSA-2 id, run inside the message's transaction (an error they raise rolls the
    // message back).
    struct AcknowledgementActions {
        std::function<void(const QString &MsgCtrlID)> TagOrder;     // AA and CA
        std::function<void(const QString &MsgCtrlID)> ResendOrder;  // AE and CE
    };

    // The lines of an inbound message. The end byte FS ends a segment as CR does: a peer that puts
    // no CR before it must not leave the FS in the last field.
    static QStringList SegmentLines(const QString &LISData);
    // Applies one inbound message in one transaction: results, notes and acknowledgements.
    // False after an error, which has been rolled back, shown and logged.
    bool HandleInput(const QString &LISData, const AcknowledgementActions &acknowledgements);
    // The same for the point-of-care glucose mode (LIS id "GLUC-POCT").
    bool HandleInputPOCT(const QString &LISData, const AcknowledgementActions &acknowledgements);

private:
    enum class ResultMode { Laboratory, Glucose };
    bool ApplyMessage(const QString &LISData, ResultMode mode, const AcknowledgementActions &acknowledgements);
    QString CollectNotes(const QStringList &lines, qsizetype from);
    void SaveNote();
    void SaveResult(const QStringList &lines, qsizetype i, const QString &orcNotes, const QString &obrNotes);
    void SaveGlucoseResult(const QStringList &lines, qsizetype i);

    // A time stamp of the OBR as formatDT gives it (style 3), formatted once per message: every OBX
    // of the OBR repeats OBR-14 and OBR-22. A changed stamp, or an empty one (which formatDT fills
    // with the server time), is formatted afresh.
    struct FormattedStamp {
        QString stamp;
        QString text;
    };
    const QString &FormatOnce(FormattedStamp &kept, QString &stamp);
    FormattedStamp m_received;
    FormattedStamp m_reported;
};

MessageDef &objMessageDef();

// True while result storage holds its transaction open: handlers that run in its yields and write
// to the database (the order poll, the untag timer) wait for their next tick instead of joining it.
bool ResultTransactionOpen();
// Runs action once the open result transaction has been committed, and drops it when the
// transaction is rolled back (the result file stays and its next pass asks again); with no result
// transaction open it runs at once. For what cannot be rolled back, such as removing a file.
void AfterResultCommit(std::function<void()> action);
