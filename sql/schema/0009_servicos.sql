-- Service types the workshop sells and the store's employees.
--
-- A service type is sold like a product: its stock code COD_SERV_ESTOQUE is "S" followed by
-- COD_SERVICO, and the counter and the invoices take any code beginning with "S" as a service.
-- COD_SERVICO comes from INSERECODTSEVICO (generator GEN_TIPO_SERVICO, in 0003).
-- VALOR is the price, CUSTO_SERVICO the cost, SERV_ALIQUOTA the ISS rate as typed.

CREATE TABLE TIPO_SERVICO (
    COD_SERVICO        INTEGER NOT NULL,
    DESCRICAO_SERVICO  VARCHAR(40),
    VALOR              NUMERIC(18,4) DEFAULT 0,
    CUSTO_SERVICO      NUMERIC(18,4) DEFAULT 0,
    COD_SERV_ESTOQUE   VARCHAR(13),
    SERV_ALIQUOTA      VARCHAR(10),
    CONSTRAINT PK_TIPO_SERVICO PRIMARY KEY (COD_SERVICO),
    CONSTRAINT UQ_TIPO_SERVICO_ESTOQUE UNIQUE (COD_SERV_ESTOQUE)
);

CREATE INDEX IX_TIPO_SERVICO_DESCRICAO ON TIPO_SERVICO (DESCRICAO_SERVICO);

-- Descriptions are kept upper case whoever writes them, as the screens show and search them.
SET TERM ^ ;

CREATE TRIGGER TIPO_SERVICO_BIU FOR TIPO_SERVICO
ACTIVE BEFORE INSERT OR UPDATE POSITION 0
AS
BEGIN
    NEW.DESCRICAO_SERVICO = UPPER(NEW.DESCRICAO_SERVICO);
END^

SET TERM ; ^

-- Employees of the store (mechanics and the rest of the staff). CODIGO is what a service
-- order line keeps as its mechanic. Salespeople are not here: they are the users whose
-- flag A93 is 'S' (view ACESSO).
CREATE TABLE VENDEDORES (
    CODIGO    INTEGER NOT NULL,
    NOME      VARCHAR(50),
    TELEFONE  VARCHAR(18),
    CPF       VARCHAR(18),
    CONSTRAINT PK_VENDEDORES PRIMARY KEY (CODIGO)
);
