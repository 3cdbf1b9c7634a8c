-- Demo data: enough for the engine to send orders as soon as it starts.
\set ON_ERROR_STOP on
\ir demo-password.sql

-- Reference data -------------------------------------------------------------------------------

INSERT INTO laboratory.tblabsection (LabSectionID, LabSection, Barcoded) VALUES
  ('01', 'HEMATOLOGY', 1),
  ('02', 'CLINICAL CHEMISTRY', 1),
  ('03', 'SEROLOGY AND IMMUNOLOGY', 1),
  ('04', 'CLINICAL MICROSCOPY', 1),
  ('05', 'BLOOD BANK', 0);

INSERT INTO laboratory.tblabexam (LabExamID, LabExam, LabSectionID, IsProfile, Panel) VALUES
  ('FBS',   'GLUCOSE (FBS)',               '02', 0, NULL),
  ('RBS',   'RANDOM BLOOD SUGAR',          '02', 0, NULL),
  ('CREA',  'CREATININE',                  '02', 0, 'RENAL'),
  ('BUN',   'BLOOD UREA NITROGEN',         '02', 0, 'RENAL'),
  ('CHOL',  'CHOLESTEROL',                 '02', 0, 'LIPID'),
  ('TRIG',  'TRIGLYCERIDES',               '02', 0, 'LIPID'),
  ('HDL',   'HDL CHOLESTEROL',             '02', 0, 'LIPID'),
  ('LDL',   'LDL CHOLESTEROL',             '02', 0, 'LIPID'),
  ('LIPID', 'LIPID PROFILE',               '02', 1, 'LIPID'),
  ('SGPT',  'SGPT / ALT',                  '02', 0, NULL),
  ('CBC',   'COMPLETE BLOOD COUNT',        '01', 0, NULL),
  ('HBSAG', 'HEPATITIS B SURFACE ANTIGEN', '03', 0, NULL),
  ('UA',    'URINALYSIS',                  '04', 0, NULL);

INSERT INTO laboratory.tblabprofile (ProfileID, ItemID, SortOrder) VALUES
  ('LIPID', 'CHOL', 1), ('LIPID', 'TRIG', 2), ('LIPID', 'HDL', 3), ('LIPID', 'LDL', 4);

INSERT INTO laboratory.tblabspecimen (SpecimenId, Specimen) VALUES
  ('1', 'WHOLE BLOOD'), ('2', 'SERUM'), ('3', 'PLASMA'), ('4', 'URINE');

INSERT INTO laboratory.tblabexamspecimen (ItemID, SpecimenId, BarcodeID) VALUES
  ('FBS', '2', '2'), ('FBS', '3', '4'), ('RBS', '2', '2'), ('CREA', '2', '2'), ('BUN', '2', '2'),
  ('CHOL', '2', '2'), ('TRIG', '2', '2'), ('HDL', '2', '2'), ('LDL', '2', '2'), ('SGPT', '2', '2'),
  ('CBC', '1', '1'), ('HBSAG', '2', '2'), ('UA', '4', '5');

-- The chemistry and serology workstations run under ZEV_LAB; hematology has its own system.
INSERT INTO laboratory.tbLabInstrumentExams (ItemID, InstrumentID, InstrumentExamName, Profile, Active) VALUES
  ('FBS',   'ZEV_LAB',  'GLU',   0, 1),
  ('RBS',   'ZEV_LAB',  'RBS',   0, 1),
  ('CREA',  'ZEV_LAB',  'CREA',  0, 1),
  ('BUN',   'ZEV_LAB',  'BUN',   0, 1),
  ('CHOL',  'ZEV_LAB',  'CHOL',  0, 1),
  ('TRIG',  'ZEV_LAB',  'TRIG',  0, 1),
  ('HDL',   'ZEV_LAB',  'HDLC',  0, 1),
  ('LDL',   'ZEV_LAB',  'LDLC',  0, 1),
  ('LIPID', 'ZEV_LAB',  'LIPID', 1, 1),
  ('SGPT',  'ZEV_LAB',  'ALT',   0, 0),
  ('HBSAG', 'ZEV_LAB',  'HBSAG', 0, 1),
  ('UA',    'ZEV_LAB',  'UA',    0, 1),
  ('CBC',   'HEMA_LAB', 'CBC',   0, 1);

INSERT INTO laboratory.tblabserocode (Code, Description) VALUES ('HBSAG', 'HEPATITIS B SURFACE ANTIGEN');

INSERT INTO laboratory.tblabworkstation (ComputerName, SocketNum, SectionID, Active) VALUES
  ('CHEM-WS01', '1988', '02', 1),
  ('SERO-WS01', '1989', '03', 1),
  ('HEMA-WS01', '1990', '01', 0);

INSERT INTO laboratory.tblabinstrument (InstrumentId, InstrumentName) VALUES
  (1, 'CHEMISTRY ANALYZER 1'), (2, 'HEMATOLOGY ANALYZER 1'), (3, 'IMMUNOASSAY ANALYZER'), (4, 'URINE ANALYZER');
SELECT setval(pg_get_serial_sequence('laboratory.tblabinstrument', 'instrumentid'), 4);

INSERT INTO laboratory.tblabinstrumentcode (Code, InstrumentId) VALUES
  ('GLU', 1), ('CREA', 1), ('BUN', 1), ('CHOL', 1), ('WBC', 2), ('HGB', 2), ('PLT', 2), ('HBSAG', 3), ('UA', 4);

INSERT INTO laboratory.tblabreferencerange (InstrumentId, ItemID, RefRange, MinVal, MaxVal, Unit, Sex, EnableSex,
                                            SpecimenId, BarcodeID) VALUES
  (1, 'FBS',   '70-110',       '70',  '110', 'mg/dL', '',  'F', '2', '2'),
  (1, 'CREA',  '0.7-1.3',      '0.7', '1.3', 'mg/dL', 'M', 'T', '2', '2'),
  (1, 'CREA',  '0.6-1.1',      '0.6', '1.1', 'mg/dL', 'F', 'T', '2', '2'),
  (1, 'BUN',   '7-20',         '7',   '20',  'mg/dL', '',  'F', '2', '2'),
  (1, 'CHOL',  '0-200',        '0',   '200', 'mg/dL', '',  'F', '2', '2'),
  (3, 'HBSAG', 'NON-REACTIVE', '',    '',    '',      '',  'F', '2', '2'),
  (2, 'CBC',   '4.5-11.0',     '4.5', '11.0', 'x10^9/L', '', 'F', '1', '1');

-- Patients, visits and pending requests ----------------------------------------------------------

INSERT INTO laboratory.tbpatient (HospNum, LastName, FirstName, MiddleName, Birthdate, Sex) VALUES
  ('H0001001', 'DELA CRUZ',  'JUANA', 'MERCADO',  '1985-03-14', 'F'),
  ('H0001002', 'BAUTISTA',   'RAMON', 'LUNA',     '1972-11-02', 'M'),
  ('H0001003', 'NAVARRO',    'ALEX',  NULL,       '2001-06-20', ''),
  ('H0001004', 'GARCIA',     'ELENA', 'TORRES',   '1990-01-09', 'F'),
  ('H0001005', 'VILLANUEVA', 'PEDRO', 'SANTIAGO', '1958-08-30', 'M');

INSERT INTO laboratory.tbdoctor (DoctorID, DrLastName, DrFirstName, DrMiddleName, DrTitle) VALUES
  ('D001', 'MENDOZA', 'CARLOS', 'RAMOS', 'DR'),
  ('D002', 'LIM',     'ANGELA', 'TAN',   'DR');

INSERT INTO laboratory.tbward (WardID, WardName) VALUES
  ('W2', '2ND FLOOR MEDICAL WARD'), ('W3', '3RD FLOOR SURGICAL WARD');

INSERT INTO laboratory.tbpatientvisit (IdNum, HospNum, PatientType, WardID, RoomId, AdmissionDate) VALUES
  ('A2600101', 'H0001001', 'I', 'W2', '201',  getdate() - interval '2 days'),
  ('A2600102', 'H0001002', 'I', 'W3', '305',  getdate() - interval '1 day'),
  ('O2600103', 'H0001003', 'O', NULL, 'OPD',  getdate() - interval '3 hours'),
  ('E2600104', 'H0001004', 'E', NULL, 'ER-2', getdate() - interval '2 hours'),
  ('A2600105', 'H0001005', 'I', 'W2', '210',  getdate() - interval '4 days');

INSERT INTO laboratory.tblabbarcodingMaster (Barcode, SampleId, HospNum, ReceivedDate) VALUES
  ('2600100', '26000100', 'H0001001', date_trunc('second', getdate() - interval '1 day')),
  ('2600101', '26000101', 'H0001001', date_trunc('second', getdate() - interval '40 minutes')),
  ('2600102', '26000102', 'H0001002', date_trunc('second', getdate() - interval '35 minutes')),
  ('2600103', '26000103', 'H0001003', date_trunc('second', getdate() - interval '30 minutes')),
  ('2600104', '26000104', 'H0001004', NULL),
  ('2600105', '26000105', 'H0001005', date_trunc('second', getdate() - interval '20 minutes'));

-- Statuses: V and X ask for an order, a lower-case x does not (the engine compares exactly).
INSERT INTO laboratory.tblabmaster (RequestNum, Barcode, RefNum, IdNum, HospNum, ItemID, SectionID, SpecimenId,
                                    PhysicianId, Rush, TransDate, RequestDate, NurseRemarks, ZEVCommStat) VALUES
  ('R26000001', '2600100', 'CS260001', 'A2600101', 'H0001001', 'FBS',   '02', '2', 'D001', NULL,
   date_trunc('second', getdate() - interval '1 day 1 hour'), date_trunc('second', getdate() - interval '1 day 1 hour'), NULL, 'V'),
  ('R26000011', '2600101', 'CS260011', 'A2600101', 'H0001001', 'FBS',   '02', '2', 'D001', NULL,
   date_trunc('second', getdate() - interval '50 minutes'), date_trunc('second', getdate() - interval '50 minutes'), 'FASTING 10 HRS', 'V'),
  ('R26000012', '2600101', 'CS260011', 'A2600101', 'H0001001', 'LIPID', '02', '2', 'D001', NULL,
   date_trunc('second', getdate() - interval '50 minutes'), date_trunc('second', getdate() - interval '50 minutes'), NULL, 'V'),
  ('R26000021', '2600102', 'CS260021', 'A2600102', 'H0001002', 'CREA',  '02', '2', 'D002', 'S',
   date_trunc('second', getdate() - interval '45 minutes'), date_trunc('second', getdate() - interval '45 minutes'), NULL, 'X'),
  ('R26000022', '2600102', 'CS260021', 'A2600102', 'H0001002', 'BUN',   '02', '2', 'D002', 'S',
   date_trunc('second', getdate() - interval '45 minutes'), date_trunc('second', getdate() - interval '45 minutes'), NULL, 'V'),
  ('R26000031', '2600103', 'CS260031', 'O2600103', 'H0001003', 'RBS',   '02', '2', 'D001', NULL,
   date_trunc('second', getdate() - interval '40 minutes'), date_trunc('second', getdate() - interval '40 minutes'), NULL, 'V'),
  ('R26000041', '2600104', 'CS260041', 'E2600104', 'H0001004', 'UA',    '04', '4', 'D002', 'S',
   date_trunc('second', getdate() - interval '30 minutes'), date_trunc('second', getdate() - interval '30 minutes'), 'MIDSTREAM', 'x'),
  ('R26000051', '2600105', 'CS260051', 'A2600105', 'H0001005', 'CBC',   '01', '1', 'D001', NULL,
   date_trunc('second', getdate() - interval '25 minutes'), date_trunc('second', getdate() - interval '25 minutes'), NULL, 'V'),
  ('R26000052', '2600105', 'CS260051', 'A2600105', 'H0001005', 'HBSAG', '03', '2', 'D001', NULL,
   date_trunc('second', getdate() - interval '25 minutes'), date_trunc('second', getdate() - interval '25 minutes'), NULL, 'V');

-- Yesterday's glucose went out and came back; its message control id lies below the counter.
SELECT setval('laboratory.msgctrlid_seq', 1000);
UPDATE laboratory.tblabmaster
   SET ZEVNotice = 14, ZEVNoticeLISId = 'ZEV_LAB', ZEVNoticeDate = date_trunc('second', getdate() - interval '1 day')
 WHERE RequestNum = 'R26000001';
INSERT INTO laboratory.tblabmsgctrl (MsgCtrlID, Barcode, LISId, SentDate)
VALUES ('C0000000000987', '2600100', 'ZEV_LAB', date_trunc('second', getdate() - interval '1 day'));
UPDATE laboratory.tblabbarcodingMaster
   SET ZEVMsgCtrlID = 'C0000000000987', ReceivedByZEV = 'Y',
       ZEVSentDate = date_trunc('second', getdate() - interval '1 day'),
       ZEVReceivedDate = date_trunc('second', getdate() - interval '1 day')
 WHERE Barcode = '2600100';

-- Point-of-care glucose orders of the nurse stations --------------------------------------------

INSERT INTO station.tbnurseorder (RefNo, HospNum, LISId, OrderDate, Hl7MSH, Hl7EVN, Hl7PID, Hl7PV1) VALUES
  ('N2600001', 'H0001001', 'GLUC-POCT', date_trunc('second', getdate() - interval '15 minutes'),
   'MSH|^~\&|PELMOR|PELMOR|GLUC-POCT|GLUC-POCT|' || to_char(getdate() - interval '15 minutes', 'YYYYMMDDHH24MISS')
     || '||ORM^O01|N2600001|P|2.3|||ER|AL||8859/1|',
   'EVN|O01', 'PID|1||H0001001||DELA CRUZ^JUANA^MERCADO||19850314|F', 'PV1|1|I|W2^201||||D001^MENDOZA, CARLOS'),
  ('N2600002', 'H0001005', 'GLUC-POCT', date_trunc('second', getdate() - interval '10 minutes'),
   'MSH|^~\&|PELMOR|PELMOR|GLUC-POCT|GLUC-POCT|' || to_char(getdate() - interval '10 minutes', 'YYYYMMDDHH24MISS')
     || '||ORM^O01|N2600002|P|2.3|||ER|AL||8859/1|',
   'EVN|O01', 'PID|1||H0001005||VILLANUEVA^PEDRO^SANTIAGO||19580830|M', 'PV1|1|I|W2^210||||D001^MENDOZA, CARLOS');

-- Communication messages for the log viewer: a few in the hour of loading, one the hour before --

INSERT INTO laboratory.tblabcommmessage (MessageDate, Sender, Message) VALUES
  (date_trunc('hour', getdate()) - interval '20 minutes', 'CHEM-WS01', 'Connection established'),
  (date_trunc('hour', getdate()) + interval '1 minute', 'QUORVEL',
   E'\x0BMSH|^~\\&|PELMOR|PELMOR|ZEV_LAB|ZEV_LAB|||ORM^O01|C0000000000987|P|2.3|||ER|AL||8859/1|\r'
   || E'PID|1|26000100|H0001001||DELA CRUZ^JUANA^MERCADO||19850314|F\r'
   || E'OBR|1|26000100||FBS^GLUCOSE (FBS)|R\r\x1C\r'),
  (date_trunc('hour', getdate()) + interval '2 minutes', 'CHEM-WS01',
   E'\x0BMSH|^~\\&|ZEV_LAB|ZEV_LAB|PELMOR|PELMOR|||ACK^O01|A0001|P|2.3\rMSA|AA|C0000000000987\r\x1C\r'),
  (date_trunc('hour', getdate()) + interval '3 minutes', 'CHEM-WS01', 'Result of sample 26000100 stored');
