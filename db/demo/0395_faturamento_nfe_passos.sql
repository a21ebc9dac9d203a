-- The NF-e header step of the demo: the carriers' addresses, which the step copies into the
-- header when a carrier is chosen by its code.
UPDATE FinTra SET INSTRA = '110042490114', TENTRA = 'AV', ENDTRA = 'DO ESTADO', NUMTRA = '4500',
                  REFTRA = 'GALPAO 3', BAITRA = 'CAMBUCI', CIDTRA = 'SAO PAULO', CEPTRA = '01516000'
 WHERE CODTRA = 1;
UPDATE FinTra SET INSTRA = '0960123456', TENTRA = 'RUA', ENDTRA = 'DOS ANDRADAS', NUMTRA = '120',
                  BAITRA = 'CENTRO', CIDTRA = 'PORTO ALEGRE', CEPTRA = '90020000'
 WHERE CODTRA = 2;
