#pragma once

#include <QString>

// The segment builders of an outbound order: each reads one request's patient-info row and the
// settings and returns one finished segment, joined by the message class. The order poll and the
// resend choose which builders run and join their results.
//
// Errors: every builder but GetOBR takes the common error path (connection-error hook, "QUORVEL: "
// and the description in the activity window, an error-log record) and ends the program at once,
// returning "" to a caller that is still running (tests). GetOBR raises the error to its caller
// as platform::Error with the same number and "Function GetOBR(): " before the description.

// The current message control id: the MSH-10 of the most recent GetMSH, whichever caller it served.
extern QString strMsgCtrlID;
// The fallback counter of the message control id (0 to 60) is Main's intCtrlIdCounter (core/modMain.h).
// The sex of the patient of the most recent GetPID that found its row ("U" when blank).
extern QString strPatientSex;
// The order control and status of the most recent GetORC, from which GetOBR derives OBR-11.
extern QString strLastOrderControl;
extern QString strLastOrderStatus;

// A value from the database made safe for a segment: the framing bytes 0x0B and 0x1C are dropped
// and a CR or LF becomes a blank, so no value can end a segment or a frame. Nothing else changes.
QString SegmentText(const QString &value);

// The MSH segment. An empty ControlId draws a new id from the database counter (fallback: server
// time to the minute and the two-digit fallback counter); a given one is used as it stands. The id
// becomes strMsgCtrlID and is also handed to MsgCtrlID, so that an order is recorded under its own
// id even when another message is built before it is delivered.
QString GetMSH(const QString &MessageType, const QString &ControlId, QString *MsgCtrlID = nullptr);
// MSA|AckCode|MsgCtrlID|||| and CR.
QString GetMSA(const QString &AckCode, const QString &MsgCtrlID);
// EVN|O01 and the terminator; reads nothing.
QString GetEVN();

// The PID segment of a request. It sets strPatientSex when the patient row exists and hands the
// sex it set (or the unchanged current sex) to PatientSex as well.
QString GetPID(const QString &RequestNum, QString *PatientSex = nullptr);
QString GetPV1(const QString &RequestNum);

// The ORC segment; PlacerOrdNum goes into ORC-2 as given and names the barcode of the section test.
// It leaves behind the order control and status it used (strLastOrderControl, strLastOrderStatus).
QString GetORC(const QString &RequestNum, const QString &PlacerOrdNum, qint16 OrderControlIndex,
               qint16 OrderStatusIndex);
// One OBR segment. SpecSource: on entry the OBR-15 to use when no patient row comes; on return the
// OBR-15 used. ExamCode replaces the Code column in OBR-4; a non-blank UniversalServiceId is the
// whole OBR-4; LISCode is the code used when UseLISCode is set.
QString GetOBR(const QString &RequestNum, const QString &SetId, QString &SpecSource, const QString &ExamCode,
               const QString &UniversalServiceId, const QString &LISCode);
// NTE|SetId||NurseRemarks and CR.
QString GetNTE(const QString &RequestNum, const QString &SetId);
QString GetSPM(const QString &RequestNum);

// True when the requests of the barcode span two or more sections. Errors go to the caller.
bool HasMultipleSections(const QString &Barcode);
