-- Messages shown for violated constraints, and the exception that triggers and procedures
-- raise to show a message of their own.

-- One message per constraint and per table whose form writes the row: the same foreign key
-- reads "client not registered" on the invoice and "client has invoices" on the client.
CREATE TABLE GerMsg (
    CODMSG     VARCHAR(31) NOT NULL,     -- constraint name (FK + table + "_" + table)
    TABMSG     VARCHAR(31) NOT NULL,     -- table written by the form
    DESMSG     VARCHAR(250),             -- message shown
    CMPMSG     VARCHAR(31),              -- column whose editor gets the focus (may be empty)
    CONSTRAINT PK_GERMSG PRIMARY KEY (CODMSG, TABMSG)
);

-- Raised as  EXCEPTION E_MENSAGEM '##' || texto || '##';  the client shows the text
-- between the two "##" marks.
CREATE EXCEPTION E_MENSAGEM '##Operação não permitida##';
