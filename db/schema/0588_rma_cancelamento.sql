-- The cancellation of the RMA notes: the company's NF-e state and city ids (GerEmp.ID_FINUFE,
-- ID_FINCIE), which the voiding or cancelling of an RMA note's NF-e number needs before anything
-- is asked of the NF-e program.

SET TERM ^ ;

-- The NF-e issue (0410) may have made these columns already: each is added when missing.
EXECUTE BLOCK AS
BEGIN
  IF (NOT EXISTS (SELECT 1 FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = 'GEREMP' AND RDB$FIELD_NAME = 'ID_FINUFE')) THEN
    EXECUTE STATEMENT 'ALTER TABLE GerEmp ADD ID_FINUFE INTEGER';
  IF (NOT EXISTS (SELECT 1 FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = 'GEREMP' AND RDB$FIELD_NAME = 'ID_FINCIE')) THEN
    EXECUTE STATEMENT 'ALTER TABLE GerEmp ADD ID_FINCIE INTEGER';
END^

SET TERM ; ^
