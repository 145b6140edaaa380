-- Warranty and technical reports at the counter: the store-transfer items that carry a technical
-- report's end-customer data back to the chain.

CREATE SEQUENCE GEN_ITENS_TRANSF;

-- Goods going from one of the chain's stores to another. A technical report leaves one row per item
-- of its order with the end customer's data (L_...); the transfer columns (..._TRANSF) are filled
-- when the goods actually travel, STATUS_TRANSF 'S' once they have.
CREATE TABLE ITENS_TRANSF (
    CODIGO_TRANSF      INTEGER NOT NULL,
    CODIGO             INTEGER,
    CODBARRAS          VARCHAR(128),
    COD_FABLICANTE     VARCHAR(100),
    DESCRICAO          VARCHAR(100),
    QUANTIDADE         NUMERIC(18,4),
    PRECO              NUMERIC(18,4),
    SOMA               NUMERIC(18,4),
    PEDIDO             VARCHAR(20),
    CPF_CNPJ           VARCHAR(18),
    NOME               VARCHAR(100),
    DATA_LANC          DATE DEFAULT CURRENT_DATE,
    DATA               DATE,
    HORA               TIME,
    DATA_TRANSF        DATE,
    USUARIO_TRANSF     VARCHAR(20),
    LOJA_TRANSF        VARCHAR(20),
    STATUS_TRANSF      CHAR(1) DEFAULT 'N',
    STATUS             CHAR(1) DEFAULT 'N',
    USUARIO            VARCHAR(20),
    LOJA               VARCHAR(20),
    GRUPO              VARCHAR(10),
    UNIDADES           VARCHAR(25),
    L_CNPJ             VARCHAR(18),
    L_NOME             VARCHAR(100),
    L_TELEFONE         VARCHAR(15),
    L_EMAIL            VARCHAR(100),
    L_LOJA_VENDEU      VARCHAR(20),
    L_OBS              VARCHAR(300),
    L_VENDEDOR         VARCHAR(20),
    L_DATA_GARANTIA    DATE,
    L_DATA_FABRICACAO  DATE,
    L_LOTE             VARCHAR(100),
    L_NUMERO_SERIE     VARCHAR(100),
    CONSTRAINT PK_ITENS_TRANSF PRIMARY KEY (CODIGO_TRANSF)
);

CREATE INDEX IX_ITENS_TRANSF_PEDIDO ON ITENS_TRANSF (PEDIDO);
CREATE INDEX IX_ITENS_TRANSF_DATA ON ITENS_TRANSF (DATA);

SET TERM ^ ;

-- One item of a technical-report order with the end customer's data. The goods stay where they are
-- until the transfer is made: no stock moves here. STATUS 'L' tells these rows from plain transfers.
CREATE OR ALTER PROCEDURE INSERE_TRANSF_LOJA_LAUDO (
    CODIGO INTEGER,
    CODBARRAS VARCHAR(128),
    COD_FABLICANTE VARCHAR(100),
    DESCRICAO VARCHAR(100),
    QUANTIDADE NUMERIC(18,4),
    PRECO NUMERIC(18,4),
    SOMA NUMERIC(18,4),
    PEDIDO VARCHAR(20),
    CPF_CNPJ VARCHAR(18),
    NOME VARCHAR(100),
    USUARIO VARCHAR(20),
    LOJA VARCHAR(20),
    L_CNPJ VARCHAR(18),
    L_NOME VARCHAR(100),
    L_TELEFONE VARCHAR(15),
    L_EMAIL VARCHAR(100),
    L_LOJA_VENDEU VARCHAR(20),
    L_OBS VARCHAR(300),
    L_VENDEDOR VARCHAR(20),
    L_DATA_GARANTIA DATE,
    L_DATA_FABRICACAO DATE,
    L_LOTE VARCHAR(100),
    L_NUMERO_SERIE VARCHAR(100))
AS
    DECLARE GRUPO VARCHAR(10);
    DECLARE UNIDADES VARCHAR(25);
BEGIN
    SELECT FIRST 1 P.GRUPO, TRIM(P.UNIDADES) FROM PRODUTOS P WHERE P.CODBARRAS = TRIM(:CODBARRAS)
    INTO :GRUPO, :UNIDADES;
    INSERT INTO ITENS_TRANSF (CODIGO_TRANSF, CODIGO, CODBARRAS, COD_FABLICANTE, DESCRICAO, QUANTIDADE, PRECO, SOMA,
                              PEDIDO, CPF_CNPJ, NOME, DATA, HORA, STATUS, USUARIO, LOJA, GRUPO, UNIDADES, L_CNPJ,
                              L_NOME, L_TELEFONE, L_EMAIL, L_LOJA_VENDEU, L_OBS, L_VENDEDOR, L_DATA_GARANTIA,
                              L_DATA_FABRICACAO, L_LOTE, L_NUMERO_SERIE)
    VALUES (NEXT VALUE FOR GEN_ITENS_TRANSF, :CODIGO, TRIM(:CODBARRAS), :COD_FABLICANTE, :DESCRICAO, :QUANTIDADE,
            :PRECO, :SOMA, TRIM(:PEDIDO), TRIM(:CPF_CNPJ), :NOME, CURRENT_DATE, CURRENT_TIME, 'L', :USUARIO, :LOJA,
            :GRUPO, :UNIDADES, :L_CNPJ, :L_NOME, :L_TELEFONE, :L_EMAIL, :L_LOJA_VENDEU, :L_OBS, :L_VENDEDOR,
            :L_DATA_GARANTIA, :L_DATA_FABRICACAO, :L_LOTE, :L_NUMERO_SERIE);
END^

SET TERM ; ^
