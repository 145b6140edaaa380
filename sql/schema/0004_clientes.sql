-- The customer register.
--
-- CPF_CNPJ_CLI is kept as typed (digits, or a CPF with its punctuation); the walk-in
-- customer is stored under "121". It is deliberately not unique: the register only warns
-- about an existing number, it does not forbid a second record.
-- CB_BLOQUEADO: 'N' free, 'S' blocked for every payment, '1' .. '7' blocked for some
-- payment forms (cheque, requisition, duplicata and their combinations).
-- CR_LIMITE / CR_SALDO / CR_ULTIMA_COMPRA are kept by the sales side, not by the register.
CREATE TABLE CLIENTES (
    CODIGOCLI                     INTEGER NOT NULL,
    CPF_CNPJ_CLI                  CHAR(15) NOT NULL,
    CB_PESSOA                     CHAR(1),
    NOME                          VARCHAR(40),
    FANTASIA                      VARCHAR(40),
    PROPRIETARIO                  VARCHAR(40),
    RESPNSAVEL                    VARCHAR(40),
    COMPRADOR                     VARCHAR(40),
    RG                            CHAR(15),
    IE                            VARCHAR(15),
    SSP                           VARCHAR(15),
    INSC_MUNI                     VARCHAR(20),
    DATANASCIMENTO                DATE,
    SEXO                          VARCHAR(1),
    FOTO                          BLOB SUB_TYPE BINARY,
    ENDERECO                      VARCHAR(40),
    NUMERO                        INTEGER,
    COMPLEMENTO                   VARCHAR(100),
    BAIRRO                        VARCHAR(30),
    CIDADE                        VARCHAR(40),
    CEP                           CHAR(12),
    ESTADO                        VARCHAR(2),
    FCP_LOCAL_NASCIMENTO          VARCHAR(40),
    NACIONALIDADE                 VARCHAR(40),
    FCP_NACIONALIDADE             VARCHAR(40),
    TELEFONE                      VARCHAR(20),
    FAX                           VARCHAR(15),
    CELULAR                       VARCHAR(15),
    EMAIL                         VARCHAR(60),
    HOMEPAGE                      VARCHAR(60),

    END_COBRANCA                  VARCHAR(50),
    CB_ENDERECO                   VARCHAR(40),
    CB_NUMERO                     INTEGER,
    CB_BAIRRO                     VARCHAR(30),
    CB_CIDADE                     VARCHAR(40),
    CB_CEP                        CHAR(12),
    CB_ESTADO                     VARCHAR(2),
    CB_REFERENCIA                 VARCHAR(50),
    CB_CAX_POSTAL                 VARCHAR(10),
    REFERENCIA                    VARCHAR(50),
    CB_TELEFONE                   VARCHAR(20),
    CB_LIMITE_CRED                NUMERIC(18,4),
    CB_BLOQUEADO                  CHAR(1) DEFAULT 'N',
    CB_DATA_BLOC                  DATE,
    CB_INATIVO                    CHAR(1) DEFAULT 'N',
    CB_DATA_INAT                  DATE,
    CB_TIPO_CONS                  VARCHAR(20),
    CB_TELEFONE_PESQ              VARCHAR(20),
    CB_FUNCIONARIO                VARCHAR(40),
    CB_DATA_PESQ                  DATE,
    CB_SPC_SERA                   VARCHAR(50),
    CB_RES_PESQ                   VARCHAR(50),
    OBS                           VARCHAR(100),

    CR_LIMITE                     NUMERIC(18,4) DEFAULT 0,
    CR_SALDO                      NUMERIC(18,4) DEFAULT 0,
    CR_ULTIMA_COMPRA              TIMESTAMP,

    NOME_REF1                     VARCHAR(40),
    REF1                          VARCHAR(40),
    NOME_REF2                     VARCHAR(40),
    REF2                          VARCHAR(40),
    NOME_REF3                     VARCHAR(40),
    REF3                          VARCHAR(40),
    NOME_BANCO1                   VARCHAR(40),
    REFBANCO1                     VARCHAR(40),
    NOME_BANCO2                   VARCHAR(40),
    REFBANCO2                     VARCHAR(40),
    NOME_BANCO3                   VARCHAR(40),
    REFBANCO3                     VARCHAR(40),
    NOME_BANCO                    VARCHAR(50),
    COD_BANCO                     VARCHAR(15),
    DATA_ABERTURA                 DATE,

    FCP_NOME_PAI                  VARCHAR(50),
    FCP_NOME_MAE                  VARCHAR(50),
    FCP_ENDERECO                  VARCHAR(50),
    FCP_NUMERO                    INTEGER,
    FCP_COMPLEMENTO               VARCHAR(40),
    FCP_BAIRRO                    VARCHAR(40),
    FCP_CIDADE                    VARCHAR(40),
    FCP_UF                        VARCHAR(2),
    FCP_CEP                       VARCHAR(12),
    FCP_TELF_C                    VARCHAR(15),
    FCP_TELF_R                    VARCHAR(15),
    FCP_TELF_CEL                  VARCHAR(15),
    FCP_TELF_FAX                  VARCHAR(15),
    DCP_DEPENDENTES               INTEGER,
    TCP_TIPO_RESIDENCIA           VARCHAR(20),
    ICP_INSTRUCAO                 VARCHAR(20),
    CP_NATUREZA_OCUPACAO          VARCHAR(50),
    CP_RENDA_MENSAL               NUMERIC(18,4),
    TCP_TEMPO_RESIDENCIA_ATUAL    VARCHAR(12),
    TCP_TEMPO_RESIDENCIA_ANTERIOR VARCHAR(12),

    CP_NOME_CONJ                  VARCHAR(50),
    CP_CPF_CONJ                   VARCHAR(18),
    CP_RG_CONJ                    VARCHAR(18),
    CP_ORG_EMI_CONJ               VARCHAR(12),
    CP_UF_EMI_CONJ                VARCHAR(2),
    CP_DATA_EMI_CONJ              DATE,

    CP_EMPRESA1_NOME              VARCHAR(50),
    CP_EMPRESA1_CNPJ              VARCHAR(18),
    CP_EMPRESA1_END               VARCHAR(40),
    CP_EMPRESA1_NUMERO            INTEGER,
    CP_EMPRESA1_COMPLE            VARCHAR(50),
    CP_EMPRESA1_BAIRRO            VARCHAR(50),
    CP_EMPRESA1_CIDADE            VARCHAR(50),
    CP_EMPRESA1_UF                VARCHAR(2),
    CP_EMPRESA1_CEP               VARCHAR(12),
    CP_EMPRESA1_CARGO             VARCHAR(50),
    CP_EMPRESA1_TEL               VARCHAR(18),
    CP_EMPRESA1_FAX               VARCHAR(18),
    CP_EMPRESA_NOME               VARCHAR(50),
    CP_EMPRESA_CNPJ               VARCHAR(18),
    CP_EMPRESA_END                VARCHAR(40),
    CP_EMPRESA_NUMERO             INTEGER,
    CP_EMPRESA_COMPLE             VARCHAR(50),
    CP_EMPRESA_BAIRRO             VARCHAR(50),
    CP_EMPRESA_CIDADE             VARCHAR(50),
    CP_EMPRESA_UF                 VARCHAR(2),
    CP_EMPRESA_CEP                VARCHAR(12),
    CP_EMPRESA_CARGO              VARCHAR(50),
    CP_EMPRESA_TEL                VARCHAR(18),
    CP_EMPRESA_FAX                VARCHAR(18),

    OCORRENCIA                    VARCHAR(5000),

    USUARIO                       VARCHAR(20),
    LOJA                          VARCHAR(20),
    DATACADASTRO                  DATE DEFAULT CURRENT_DATE,
    CLASSIFICACAO                 CHAR(1),
    VENDEDOR                      VARCHAR(40),
    N                             CHAR(1),
    CONSTRAINT PK_CLIENTES PRIMARY KEY (CODIGOCLI)
);

CREATE INDEX IX_CLIENTES_CPF_CNPJ ON CLIENTES (CPF_CNPJ_CLI);
CREATE INDEX IX_CLIENTES_NOME ON CLIENTES (NOME);
CREATE INDEX IX_CLIENTES_FANTASIA ON CLIENTES (FANTASIA);
CREATE INDEX IX_CLIENTES_RG ON CLIENTES (RG);
-- Birthdays of the day are looked up by month and day.
CREATE INDEX IX_CLIENTES_ANIVERSARIO ON CLIENTES
    COMPUTED BY (EXTRACT(MONTH FROM DATANASCIMENTO) * 100 + EXTRACT(DAY FROM DATANASCIMENTO));

-- Rows written without a code (imports, scripts) get the next one; the register screen
-- draws its code through INSERECODCLIENTE before saving.
SET TERM ^ ;

CREATE TRIGGER CLIENTES_BI FOR CLIENTES
ACTIVE BEFORE INSERT POSITION 0
AS
BEGIN
    IF (NEW.CODIGOCLI IS NULL) THEN
        NEW.CODIGOCLI = GEN_ID(GEN_CLIENTES, 1);
END^

SET TERM ; ^
