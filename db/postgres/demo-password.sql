-- Demo operator of the password schema: employee 1001 of department 3, password "demo123" in the
-- log-in library's cipher form.
INSERT INTO password.tbPasswordMain (EmployeeID, LastName, FirstName, MiddleName, Initial, Position, Password)
VALUES ('1001', 'Santos', 'Maria', 'Reyes', 'MRS', 'Medical Technologist', 'A741E7 5382C191E');

INSERT INTO password.tbPasswordDepartment (EmployeeID, DepartmentCode, ODept, Right_Code1, Right_Code2)
VALUES ('1001', '3', 'LABORATORY', 'ABCDEF', 'GHIJ');
