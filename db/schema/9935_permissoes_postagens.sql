-- The stock postings shared by the issue and the reversals (EST_POSTA; EST_POSTA_RMA, with the
-- RMA stock, of the returns and the RMA packing lists) and the send counters' line writer
-- (NFE_PENDENTE_MUDA) run only inside the database's own work, like the posting
-- procedures 9900 keeps from the role: called by hand they would move stock with no note, or
-- make a send list count notes that are not waiting. The triggers and procedures that call
-- them keep their own right.
REVOKE EXECUTE ON PROCEDURE EST_POSTA FROM ROLE QUARVEL;
REVOKE EXECUTE ON PROCEDURE EST_POSTA_RMA FROM ROLE QUARVEL;
REVOKE EXECUTE ON PROCEDURE NFE_PENDENTE_MUDA FROM ROLE QUARVEL;
COMMIT;
