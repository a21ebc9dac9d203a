-- Demo order parameters: the buyer's presence that the operation indicators propose for every
-- note ("1", an operation in person); the final-consumer indicator is chosen by the user.
INSERT INTO PedPar (OP_PADRAO) VALUES ('1');
