/*
 * Builds outbound HL7 segments as text, one call per segment, from values the caller has already
 * formatted. The Create_ methods put their arguments into an ordered list and hand it to
 * joinSegment, which adds the separators and the segment end. HL7 tells fields apart by position
 * alone, so the order inside those lists is the wire format. These methods keep nothing in the
 * object between calls; the one outside setting they depend on is bolFileMode, which changes the
 * end of some segments. objMessageDef hands out the MessageDef that its callers share.
 */
#include "MessageDef.h"

MessageDef::MessageDef() = default;

// ---- Outbound: segment joiners ----

#include "core/ProgramSettings.h"
#include "platform/Recordset.h"

namespace {
// How a segment ends. ByMode gives CR LF in file mode and a bare CR otherwise; CR gives a bare CR
// in both modes. In file mode one message can therefore hold both ends: its MSH closes with CR LF,
// an NTE after it with CR alone.
enum class Terminator { ByMode, CR };

// Entry n of the list becomes the n-th field after the given record type. Values go in as they
// are, without escaping: a '|' inside one would open a further field and a CR would end the
// segment early, so text must be encoded for HL7 before it gets here.
QString joinSegment(const QString &recordType, std::initializer_list<QString> fields, Terminator terminator)
{
    QString segment = recordType;
    // An empty field still adds its separator, which keeps the later ones in place: A, empty and C
    // after NTE give NTE|A||C. Trailing empty fields are written too, so the loop adds as many
    // separators as the list has entries.
    for (const QString &field : fields)
        segment += QLatin1Char('|') + field;
    // The mode is read at every call, so a joiner follows the mode in force when it runs.
    segment += (terminator == Terminator::ByMode && bolFileMode) ? QStringLiteral("\r\n") : QStringLiteral("\r");
    // The end is already part of the returned text, so segments are put together by plain
    // appending; a further line end between them would make an empty line in the message.
    return segment;
}
} // namespace

// In an HL7 header the separator after the record type is itself field 1. EncChr, first in the
// list, is thus MSH-2, and each later entry has a field number one above its place: MsgType,
// eighth in the list, is MSH-9 and MsgCtrlID is MSH-10. EncChr must come without a leading '|', or
// every later field would move by one.
QString MessageDef::Create_MSH(const QString &RecordType, const QString &EncChr, const QString &SendingApp,
                               const QString &SendingFac, const QString &ReceivingApp, const QString &ReceivingFac,
                               const QString &MsgDateTime, const QString &Security, const QString &MsgType,
                               const QString &MsgCtrlID, const QString &ProcessingID, const QString &VersionID,
                               const QString &SequenceNum, const QString &ContPtr, const QString &AcceptAckType,
                               const QString &AppAckType, const QString &CountryCode, const QString &ChrSet,
                               const QString &MsgLang)
{
    return joinSegment(RecordType, {EncChr, SendingApp, SendingFac, ReceivingApp, ReceivingFac, MsgDateTime,
        Security, MsgType, MsgCtrlID, ProcessingID, VersionID, SequenceNum, ContPtr, AcceptAckType,
        AppAckType, CountryCode, ChrSet, MsgLang}, Terminator::ByMode);
}

// MsgCtrlID is the control ID of the message being answered, by which its sender matches the
// reply. With AA, 17 and four empty values the result is MSA|AA|17|||| and a CR, in file mode as
// well.
QString MessageDef::Create_MSA(const QString &RecordType, const QString &AckCode, const QString &MsgCtrlID,
                               const QString &TxtMsg, const QString &ExSequenceNum, const QString &DelayedAckType,
                               const QString &ErrCondition)
{
    return joinSegment(RecordType, {AckCode, MsgCtrlID, TxtMsg, ExSequenceNum, DelayedAckType, ErrCondition},
                       Terminator::CR);
}

// In HL7 a note refers to the segment it follows, so the place where the caller appends it decides
// what the comment is about. The values 1, L and Low volume give NTE|1|L|Low volume and a CR.
QString MessageDef::Create_NTE(const QString &RecordType, const QString &SetId, const QString &CommentSource,
                               const QString &Comment)
{
    return joinSegment(RecordType, {SetId, CommentSource, Comment}, Terminator::CR);
}

// ExternalPID comes as a QVariant, so fieldText has to turn it into text before it can join the
// list; the other values are strings already. The 30 entries fill PID-1 to PID-30, which puts
// PatientName in PID-5 and BirthDateTime in PID-7.
QString MessageDef::Create_PID(const QString &RecordType, const QString &SetId, const QVariant &ExternalPID,
                               const QString &InternalPID, const QString &AlternatePID, const QString &PatientName,
                               const QString &MotherMName, const QString &BirthDateTime, const QString &Sex,
                               const QString &Alias, const QString &Race, const QString &Address,
                               const QString &CountryCode, const QString &HomePhoneNum,
                               const QString &BusinessPhoneNum, const QString &PrimaryLang,
                               const QString &MaritalStat, const QString &Religion, const QString &AccountNum,
                               const QString &SSNNum, const QString &DriverLicense, const QString &MotherID,
                               const QString &EthnicGrp, const QString &BirthPlace, const QString &MultBirthIndic,
                               const QString &BirthOrder, const QString &Citizenship, const QString &VetMilStat,
                               const QString &Nationality, const QString &DeathDateTime, const QString &DeathIndic)
{
    return joinSegment(RecordType, {SetId, platform::fieldText(ExternalPID), InternalPID, AlternatePID, PatientName,
        MotherMName, BirthDateTime, Sex, Alias, Race, Address, CountryCode, HomePhoneNum,
        BusinessPhoneNum, PrimaryLang, MaritalStat, Religion, AccountNum, SSNNum, DriverLicense,
        MotherID, EthnicGrp, BirthPlace, MultBirthIndic, BirthOrder, Citizenship, VetMilStat,
        Nationality, DeathDateTime, DeathIndic}, Terminator::ByMode);
}

QString MessageDef::Create_PCD(const QString &, const QString &, const QString &, const QString &, const QString &)
{
    return {};
}

// Takes no set ID from the caller, since the segment is written with the fixed set ID 1.
QString MessageDef::Create_PV1(const QString &RecordType, const QString &Class, const QString &Location,
                               const QString &AdmType, const QString &PreAdmNum, const QString &PriorLocation,
                               const QString &AttendingDoc, const QString &ReferringDoc, const QString &ConsultingDoc,
                               const QString &HospService)
{
    return joinSegment(RecordType + QStringLiteral("|1"), {Class, Location, AdmType, PreAdmNum, PriorLocation,
        AttendingDoc, ReferringDoc, ConsultingDoc, HospService}, Terminator::ByMode);
}

// OrdCtrl takes the first field, where OBR has its set ID, so the placer and filler order numbers
// are fields 2 and 3 in both segments. QtyTiming and Parent do not line up that way: they are
// ORC-7 and ORC-8, but OBR-27 and OBR-29.
QString MessageDef::Create_ORC(const QString &RecordType, const QString &OrdCtrl, const QString &PlacerOrdNum,
                               const QString &FillerOrdNum, const QString &PlacerGrpNum, const QString &OrdStat,
                               const QString &RespFlag, const QString &QtyTiming, const QString &Parent,
                               const QString &TransDateTime, const QString &EnteredBy, const QString &VerifiedBy,
                               const QString &OrdProvider, const QString &EntererLoc, const QString &CallBackPhoneNum,
                               const QString &OrdEffDateTime, const QString &OrdCtrlCodeReason, const QString &EntOrg,
                               const QString &EntDevice, const QString &ActionBy)
{
    return joinSegment(RecordType, {OrdCtrl, PlacerOrdNum, FillerOrdNum, PlacerGrpNum, OrdStat, RespFlag, QtyTiming,
        Parent, TransDateTime, EnteredBy, VerifiedBy, OrdProvider, EntererLoc, CallBackPhoneNum,
        OrdEffDateTime, OrdCtrlCodeReason, EntOrg, EntDevice, ActionBy}, Terminator::ByMode);
}

// The parameters are all strings, so two swapped arguments compile without a word and only show as
// values in the wrong field. Callers have to count: UnivServID is OBR-4, SpecSource OBR-15 and
// ResultStat OBR-25.
QString MessageDef::Create_OBR(const QString &RecordType, const QString &SetId, const QString &PlacerOrdNum,
                               const QString &FillerOrdNum, const QString &UnivServID, const QString &Priority,
                               const QString &ReqDateTime, const QString &ObDateTime, const QString &ObEndDateTime,
                               const QString &CollectVol, const QString &CollectID, const QString &SpecActCode,
                               const QString &DangerCode, const QString &RelClinInfo, const QString &SpecRecDateTime,
                               const QString &SpecSource, const QString &OrdProvider, const QString &OrdCBPhoneNum,
                               const QString &PlacerF1, const QString &PlacerF2, const QString &FillerF1,
                               const QString &FillerF2, const QString &ResultsRpt, const QString &ChargeToPrac,
                               const QString &DiagServSecID, const QString &ResultStat, const QString &ParentResult,
                               const QString &QtyTiming, const QString &ResultCopTo, const QString &Parent,
                               const QString &TranspoMode, const QString &ReasonForStudy,
                               const QString &PrincipalResult, const QString &AssResInt, const QString &Technician,
                               const QString &Transcriptionist, const QString &SchedDateTime, const QString &SampCont,
                               const QString &TranspoLogistics, const QString &CollectComment,
                               const QString &TranspoArrResp, const QString &TranspoArr, const QString &EscortReq,
                               const QString &TranspoComment)
{
    // All 43 entries are written even when most are empty. A field added or dropped here moves
    // everything behind it, so this list and the parameter list must change together.
    return joinSegment(RecordType, {SetId, PlacerOrdNum, FillerOrdNum, UnivServID, Priority, ReqDateTime, ObDateTime,
        ObEndDateTime, CollectVol, CollectID, SpecActCode, DangerCode, RelClinInfo, SpecRecDateTime,
        SpecSource, OrdProvider, OrdCBPhoneNum, PlacerF1, PlacerF2, FillerF1, FillerF2, ResultsRpt,
        ChargeToPrac, DiagServSecID, ResultStat, ParentResult, QtyTiming, ResultCopTo, Parent,
        TranspoMode, ReasonForStudy, PrincipalResult, AssResInt, Technician, Transcriptionist,
        SchedDateTime, SampCont, TranspoLogistics, CollectComment, TranspoArrResp, TranspoArr,
        EscortReq, TranspoComment}, Terminator::ByMode);
}

// The set ID goes first here, which makes UnivServID the second field, while in OBR it is the
// fourth. The segment ends with a bare CR in both modes.
QString MessageDef::Create_TCD(const QString &RecordType, const QString &SetId, const QString &UnivServID,
                               const QString &AutoDilFact, const QString &RerunDilFact, const QString &PreDilFact,
                               const QString &EndoContent, const QString &AutoRerunAllowed,
                               const QString &ReflexAllowed, const QString &AnalyteRepStat)
{
    return joinSegment(RecordType, {SetId, UnivServID, AutoDilFact, RerunDilFact, PreDilFact, EndoContent,
        AutoRerunAllowed, ReflexAllowed, AnalyteRepStat}, Terminator::CR);
}

// ValueType, in OBX-2, tells the receiver how to read ObservValue in OBX-5. Nothing here compares
// the two, so the caller must pass a matching pair, such as NM with a number.
QString MessageDef::Create_OBX(const QString &RecordType, const QString &SetId, const QString &ValueType,
                               const QString &ObservID, const QString &ObservSubID, const QString &ObservValue,
                               const QString &Units, const QString &RefRange, const QString &AbnormalFlags,
                               const QString &Probability, const QString &NatureOfAT, const QString &ObservResStat,
                               const QString &DateLastObsNV, const QString &UserAccessCheck,
                               const QString &DateTimeObs, const QString &ProdID, const QString &RespObs,
                               const QString &ObsMethod, const QString &EquipInsID, const QString &DateTimeAnalysis)
{
    return joinSegment(RecordType, {SetId, ValueType, ObservID, ObservSubID, ObservValue, Units, RefRange,
        AbnormalFlags, Probability, NatureOfAT, ObservResStat, DateLastObsNV, UserAccessCheck,
        DateTimeObs, ProdID, RespObs, ObsMethod, EquipInsID, DateTimeAnalysis}, Terminator::CR);
}

// Has no set ID: EquipmentID is already the first field, and AlertLevel, the fifth, closes the
// segment.
QString MessageDef::Create_EQU(const QString &RecordType, const QString &EquipmentID, const QString &EventDateTime,
                               const QString &EquipmentState, const QString &LocRemCtrlState,
                               const QString &AlertLevel)
{
    return joinSegment(RecordType, {EquipmentID, EventDateTime, EquipmentState, LocRemCtrlState, AlertLevel},
                       Terminator::CR);
}

// The indexes for HemoIndex, LipIndex and IctIndex are each followed by their units, in fields 32
// to 37. FibIndex has no units parameter and ends the segment as field 38.
QString MessageDef::Create_SAC(const QString &RecordType, const QString &ExternalAccID, const QString &AccID,
                               const QString &ContainerID, const QString &ParentContID,
                               const QString &EquipmentContID, const QString &SpecimenSource,
                               const QString &RegDateTime, const QString &ContainerStat, const QString &CarrierType,
                               const QString &CarrierID, const QString &PosInCarrier, const QString &TrayType,
                               const QString &TrayID, const QString &PosInTray, const QString &Location,
                               const QString &ContainerHgt, const QString &ContainerDmtr, const QString &BarrierDelta,
                               const QString &BottomDelta, const QString &ContainerHgtDmtr,
                               const QString &ContainerVol, const QString &AvailableVol, const QString &InitSpecVol,
                               const QString &VolumeUnits, const QString &SeparatorType, const QString &CapType,
                               const QString &Additive, const QString &SpecComponent, const QString &DillFactor,
                               const QString &Treatment, const QString &Temperature, const QString &HemoIndex,
                               const QString &HemoIndexUnits, const QString &LipIndex, const QString &LipIndexUnits,
                               const QString &IctIndex, const QString &IctIndexUnits, const QString &FibIndex)
{
    return joinSegment(RecordType, {ExternalAccID, AccID, ContainerID, ParentContID, EquipmentContID, SpecimenSource,
        RegDateTime, ContainerStat, CarrierType, CarrierID, PosInCarrier, TrayType, TrayID, PosInTray,
        Location, ContainerHgt, ContainerDmtr, BarrierDelta, BottomDelta, ContainerHgtDmtr,
        ContainerVol, AvailableVol, InitSpecVol, VolumeUnits, SeparatorType, CapType, Additive,
        SpecComponent, DillFactor, Treatment, Temperature, HemoIndex, HemoIndexUnits, LipIndex,
        LipIndexUnits, IctIndex, IctIndexUnits, FibIndex}, Terminator::CR);
}

// ExpirationDT is the one QVariant among strings and passes through fieldText like the external ID
// of the PID. It stands in SPM-19, right after the collection and receipt times in SPM-17 and
// SPM-18.
QString MessageDef::Create_SPM(const QString &RecordType, const QString &SetId, const QString &SpecimenId,
                               const QString &Specimen, const QString &SpecimenType, const QString &TypeModifier,
                               const QString &Additives, const QString &CollectionMethod, const QString &SourceSite,
                               const QString &SourceSiteModifier, const QString &CollectionSite, const QString &Role,
                               const QString &CollectionAmount, const QString &GroupedSpecimenCount,
                               const QString &Description, const QString &HandlingCode, const QString &RiskCode,
                               const QString &CollectionDT, const QString &ReceivedDT, const QVariant &ExpirationDT,
                               const QString &Availability, const QString &RejectReason, const QString &Quality,
                               const QString &Appropriateness, const QString &Condition,
                               const QString &CurrentQuantity, const QString &NumOfContainers,
                               const QString &ContainerType, const QString &ContainerCondition,
                               const QString &ChildRole)
{
    return joinSegment(RecordType, {SetId, SpecimenId, Specimen, SpecimenType, TypeModifier, Additives,
        CollectionMethod, SourceSite, SourceSiteModifier, CollectionSite, Role, CollectionAmount,
        GroupedSpecimenCount, Description, HandlingCode, RiskCode, CollectionDT, ReceivedDT,
        platform::fieldText(ExpirationDT), Availability, RejectReason, Quality, Appropriateness,
        Condition, CurrentQuantity, NumOfContainers, ContainerType, ContainerCondition, ChildRole},
                       Terminator::ByMode);
}

// Writes a single field, so the value A01 gives EVN|A01, followed by CR LF in file mode and by CR
// otherwise.
QString MessageDef::Create_EVN(const QString &RecordType, const QString &SetId)
{
    return joinSegment(RecordType, {SetId}, Terminator::ByMode);
}

// ---- end of the outbound segment joiners ----

MessageDef &objMessageDef()
{
    // Created at the first call and kept until the program ends. Callers get a reference to this
    // same object, so whatever state one of them leaves in it is seen by the next.
    static MessageDef instance;
    return instance;
}
