-- The password schema: operators, their departments with their rights, their log-ins, and the
-- procedures of the log-in library.

-- An operator. Password holds the enciphered form of the log-in library's cipher (an earlier
-- installation may have kept it as typed; the log-in check accepts both).
CREATE TABLE password.tbPasswordMain (
  EmployeeID varchar(10) PRIMARY KEY,
  LastName   varchar(50) NOT NULL DEFAULT '',
  FirstName  varchar(50),
  MiddleName varchar(50),
  Initial    varchar(10),
  Position   varchar(50),
  Password   varchar(32) NOT NULL
);

-- The departments an operator may log in to, with the rights there (one character a right).
CREATE TABLE password.tbPasswordDepartment (
  EmployeeID     varchar(10) NOT NULL REFERENCES password.tbPasswordMain (EmployeeID) ON DELETE CASCADE,
  DepartmentCode varchar(10) NOT NULL,
  ODept          varchar(50),
  Right_Code1    varchar(50),
  Right_Code2    varchar(50),
  PRIMARY KEY (EmployeeID, DepartmentCode)
);

-- One row per recorded log-in.
CREATE TABLE password.tbPasswordLogIn (
  LogInID        bigserial PRIMARY KEY,
  EmployeeID     varchar(10) NOT NULL,
  DepartmentCode varchar(10) NOT NULL,
  LogInDate      timestamp NOT NULL DEFAULT public.getdate()
);

-- The log-in row of an operator whose password matches the stored value exactly and who
-- belongs to the department.
CREATE FUNCTION password.sp_pass_checklogin(p_employee_code text, p_password text, p_department_code text DEFAULT '')
RETURNS TABLE ("EmployeeCode" text, "Right_Code1" text, "Right_Code2" text, "DepartmentCode" text,
               "Initial" text, "ODept" text, "Position" text, "EmployeeName" text)
LANGUAGE sql STABLE AS $$
  SELECT m.EmployeeID::text, d.Right_Code1::text, d.Right_Code2::text, d.DepartmentCode::text,
         m.Initial::text, d.ODept::text, m.Position::text,
         rtrim(m.LastName || ', ' || COALESCE(m.FirstName, '') || ' ' || COALESCE(m.MiddleName, ''))
  FROM password.tbPasswordMain m
  JOIN password.tbPasswordDepartment d ON d.EmployeeID = m.EmployeeID
  WHERE m.EmployeeID = p_employee_code
    AND m.Password = p_password
    AND d.DepartmentCode = p_department_code
$$;

CREATE FUNCTION password.sp_pass_savelogin(p_employee_code text, p_department_code text DEFAULT '')
RETURNS void
LANGUAGE sql AS $$
  INSERT INTO password.tbPasswordLogIn (EmployeeID, DepartmentCode) VALUES (p_employee_code, p_department_code)
$$;

-- The output flag @intOkey as the one column of one row: 1 when the enciphered password is the
-- stored one, else 0.
CREATE FUNCTION password.sp_check_password(p_user_id text, p_password text)
RETURNS TABLE ("intOkey" smallint)
LANGUAGE sql STABLE AS $$
  SELECT (CASE WHEN EXISTS (SELECT 1 FROM password.tbPasswordMain
                            WHERE EmployeeID = p_user_id AND Password = p_password)
               THEN 1 ELSE 0 END)::smallint
$$;

CREATE FUNCTION password.sp_change_password(p_user_id text, p_new_password text)
RETURNS void
LANGUAGE sql AS $$
  UPDATE password.tbPasswordMain SET Password = p_new_password WHERE EmployeeID = p_user_id
$$;
