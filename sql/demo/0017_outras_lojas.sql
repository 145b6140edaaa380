-- Other stores: the chain's store register (the quote screen's store button) and a store hidden from the
-- stock-by-branch list (its trade name begins with "_"). The stores' own stock, reservations, replenishment
-- lines and photos are written into each store's database by scripts/demo-lojas.sh.

INSERT INTO ACESSO_LOJAS (LOJA, RAZAOSOCIAL, FANTASIA, CNPJ, MUNICIPIO, UF, USUARIO, IP, DIRETORIO)
VALUES ('004', 'DE VIRO COMERCIO DE AUTOPECAS LTDA', '_DEPOSITO CENTRAL', NULL, 'CAMPINAS', 'SP', 'GERENTE', '127.0.0.1', '/var/lib/firebird/3.0/data/orvia_004.fdb');

INSERT INTO CADASTRO_LOJAS_FILIAIS (CNPJ, NOME, LOJA, USUARIO, DATA)
VALUES ('23.815.467/0001-95', 'DE VIRO CAMBUI', '001', 'GERENTE', DATEADD(-400 DAY TO CURRENT_DATE));
INSERT INTO CADASTRO_LOJAS_FILIAIS (CNPJ, NOME, LOJA, USUARIO, DATA)
VALUES ('23.815.467/0002-76', 'DE VIRO TAQUARAL', '002', 'GERENTE', DATEADD(-300 DAY TO CURRENT_DATE));
INSERT INTO CADASTRO_LOJAS_FILIAIS (CNPJ, NOME, LOJA, USUARIO, DATA)
VALUES ('23.815.467/0003-57', 'DE VIRO SOUSAS', '003', 'GERENTE', DATEADD(-200 DAY TO CURRENT_DATE));
