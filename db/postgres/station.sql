-- The station schema: the nurse stations' point-of-care glucose orders and results.

-- Orders of point-of-care tests written at a nurse station, with their HL7 segments already built
-- (each one complete segment without its terminator). The interface forwards the ones of its LIS
-- id that are not written yet (Lab_Barcode_RequestNotice modes 15 and 16).
CREATE TABLE station.tbnurseorder (
  RefNo       varchar(20) PRIMARY KEY,
  HospNum     varchar(20) NOT NULL,
  LISId       varchar(20) NOT NULL DEFAULT 'GLUC-POCT',
  OrderDate   timestamp   NOT NULL DEFAULT getdate(),
  Hl7MSH      varchar(500) NOT NULL,
  Hl7EVN      varchar(500) NOT NULL,
  Hl7PID      varchar(500) NOT NULL,
  Hl7PV1      varchar(500) NOT NULL,
  WrittenDate timestamp
);
CREATE INDEX tbnurseorder_pending ON station.tbnurseorder (LISId, OrderDate) WHERE WrittenDate IS NULL;

-- One glucose reading per patient, order and OBX set id; a reading applied again replaces it.
CREATE TABLE station.tbglucoseresult (
  PatientId   text NOT NULL,                       -- PID-3
  OrderNum    text NOT NULL,                       -- OBR-2
  Result      text,
  Units       text,
  SetId       text NOT NULL,
  RangeLow    text,
  Observer    text,
  Note        text,
  SavedDate   timestamp NOT NULL DEFAULT getdate(),
  UpdatedDate timestamp,
  PRIMARY KEY (PatientId, OrderNum, SetId)
);

CREATE FUNCTION station.Nurse_SaveGlucoseResult(p_patientid text, p_ordernum text, p_result text, p_units text,
                                                p_setid text, p_rangelow text DEFAULT '', p_observer text DEFAULT '',
                                                p_note text DEFAULT '')
RETURNS void LANGUAGE plpgsql AS $$
BEGIN
  INSERT INTO station.tbglucoseresult (PatientId, OrderNum, Result, Units, SetId, RangeLow, Observer, Note)
  VALUES (p_patientid, p_ordernum, p_result, p_units, p_setid, p_rangelow, p_observer, p_note)
  ON CONFLICT (PatientId, OrderNum, SetId) DO UPDATE
     SET Result = EXCLUDED.Result, Units = EXCLUDED.Units, RangeLow = EXCLUDED.RangeLow,
         Observer = EXCLUDED.Observer, Note = EXCLUDED.Note, UpdatedDate = getdate();
END
$$;
