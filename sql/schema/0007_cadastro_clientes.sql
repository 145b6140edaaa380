-- The client register's record procedures and its search.
--
-- The register reads a client through the two PROC_PESQ_CLIENTE_GERAL procedures, which return
-- every column of the client record (the credit columns CR_* belong to the sales side and are
-- left out, so the register never rewrites them). GERAL1 matches the CPF/CNPJ text exactly: the
-- register asks it whether a number is already registered, and calls it with a text no client has
-- to get an empty record to fill. GERAL4_1 loads a client for editing and also accepts the same
-- number written with or without its punctuation, since both forms are found in old records.
-- PROC_FCLIENTE is the register's small search by CPF/CNPJ, RG or the start of the name.

SET TERM ^ ;

CREATE OR ALTER PROCEDURE PROC_PESQ_CLIENTE_GERAL1 (PARAM VARCHAR(20))
RETURNS (
    CODIGOCLI                     INTEGER,
    CPF_CNPJ_CLI                  CHAR(15),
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
    CB_BLOQUEADO                  CHAR(1),
    CB_DATA_BLOC                  DATE,
    CB_INATIVO                    CHAR(1),
    CB_DATA_INAT                  DATE,
    CB_TIPO_CONS                  VARCHAR(20),
    CB_TELEFONE_PESQ              VARCHAR(20),
    CB_FUNCIONARIO                VARCHAR(40),
    CB_DATA_PESQ                  DATE,
    CB_SPC_SERA                   VARCHAR(50),
    CB_RES_PESQ                   VARCHAR(50),
    OBS                           VARCHAR(100),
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
    DATACADASTRO                  DATE,
    CLASSIFICACAO                 CHAR(1),
    VENDEDOR                      VARCHAR(40),
    N                             CHAR(1)
)
AS
BEGIN
    FOR SELECT
        CODIGOCLI, CPF_CNPJ_CLI, CB_PESSOA, NOME,
        FANTASIA, PROPRIETARIO, RESPNSAVEL, COMPRADOR,
        RG, IE, SSP, INSC_MUNI,
        DATANASCIMENTO, SEXO, FOTO, ENDERECO,
        NUMERO, COMPLEMENTO, BAIRRO, CIDADE,
        CEP, ESTADO, FCP_LOCAL_NASCIMENTO, NACIONALIDADE,
        FCP_NACIONALIDADE, TELEFONE, FAX, CELULAR,
        EMAIL, HOMEPAGE, END_COBRANCA, CB_ENDERECO,
        CB_NUMERO, CB_BAIRRO, CB_CIDADE, CB_CEP,
        CB_ESTADO, CB_REFERENCIA, CB_CAX_POSTAL, REFERENCIA,
        CB_TELEFONE, CB_LIMITE_CRED, CB_BLOQUEADO, CB_DATA_BLOC,
        CB_INATIVO, CB_DATA_INAT, CB_TIPO_CONS, CB_TELEFONE_PESQ,
        CB_FUNCIONARIO, CB_DATA_PESQ, CB_SPC_SERA, CB_RES_PESQ,
        OBS, NOME_REF1, REF1, NOME_REF2,
        REF2, NOME_REF3, REF3, NOME_BANCO1,
        REFBANCO1, NOME_BANCO2, REFBANCO2, NOME_BANCO3,
        REFBANCO3, NOME_BANCO, COD_BANCO, DATA_ABERTURA,
        FCP_NOME_PAI, FCP_NOME_MAE, FCP_ENDERECO, FCP_NUMERO,
        FCP_COMPLEMENTO, FCP_BAIRRO, FCP_CIDADE, FCP_UF,
        FCP_CEP, FCP_TELF_C, FCP_TELF_R, FCP_TELF_CEL,
        FCP_TELF_FAX, DCP_DEPENDENTES, TCP_TIPO_RESIDENCIA, ICP_INSTRUCAO,
        CP_NATUREZA_OCUPACAO, CP_RENDA_MENSAL, TCP_TEMPO_RESIDENCIA_ATUAL, TCP_TEMPO_RESIDENCIA_ANTERIOR,
        CP_NOME_CONJ, CP_CPF_CONJ, CP_RG_CONJ, CP_ORG_EMI_CONJ,
        CP_UF_EMI_CONJ, CP_DATA_EMI_CONJ, CP_EMPRESA1_NOME, CP_EMPRESA1_CNPJ,
        CP_EMPRESA1_END, CP_EMPRESA1_NUMERO, CP_EMPRESA1_COMPLE, CP_EMPRESA1_BAIRRO,
        CP_EMPRESA1_CIDADE, CP_EMPRESA1_UF, CP_EMPRESA1_CEP, CP_EMPRESA1_CARGO,
        CP_EMPRESA1_TEL, CP_EMPRESA1_FAX, CP_EMPRESA_NOME, CP_EMPRESA_CNPJ,
        CP_EMPRESA_END, CP_EMPRESA_NUMERO, CP_EMPRESA_COMPLE, CP_EMPRESA_BAIRRO,
        CP_EMPRESA_CIDADE, CP_EMPRESA_UF, CP_EMPRESA_CEP, CP_EMPRESA_CARGO,
        CP_EMPRESA_TEL, CP_EMPRESA_FAX, OCORRENCIA, USUARIO,
        LOJA, DATACADASTRO, CLASSIFICACAO, VENDEDOR,
        N
        FROM CLIENTES
        WHERE CPF_CNPJ_CLI = :PARAM
        ORDER BY CODIGOCLI
        INTO
        :CODIGOCLI, :CPF_CNPJ_CLI, :CB_PESSOA, :NOME,
        :FANTASIA, :PROPRIETARIO, :RESPNSAVEL, :COMPRADOR,
        :RG, :IE, :SSP, :INSC_MUNI,
        :DATANASCIMENTO, :SEXO, :FOTO, :ENDERECO,
        :NUMERO, :COMPLEMENTO, :BAIRRO, :CIDADE,
        :CEP, :ESTADO, :FCP_LOCAL_NASCIMENTO, :NACIONALIDADE,
        :FCP_NACIONALIDADE, :TELEFONE, :FAX, :CELULAR,
        :EMAIL, :HOMEPAGE, :END_COBRANCA, :CB_ENDERECO,
        :CB_NUMERO, :CB_BAIRRO, :CB_CIDADE, :CB_CEP,
        :CB_ESTADO, :CB_REFERENCIA, :CB_CAX_POSTAL, :REFERENCIA,
        :CB_TELEFONE, :CB_LIMITE_CRED, :CB_BLOQUEADO, :CB_DATA_BLOC,
        :CB_INATIVO, :CB_DATA_INAT, :CB_TIPO_CONS, :CB_TELEFONE_PESQ,
        :CB_FUNCIONARIO, :CB_DATA_PESQ, :CB_SPC_SERA, :CB_RES_PESQ,
        :OBS, :NOME_REF1, :REF1, :NOME_REF2,
        :REF2, :NOME_REF3, :REF3, :NOME_BANCO1,
        :REFBANCO1, :NOME_BANCO2, :REFBANCO2, :NOME_BANCO3,
        :REFBANCO3, :NOME_BANCO, :COD_BANCO, :DATA_ABERTURA,
        :FCP_NOME_PAI, :FCP_NOME_MAE, :FCP_ENDERECO, :FCP_NUMERO,
        :FCP_COMPLEMENTO, :FCP_BAIRRO, :FCP_CIDADE, :FCP_UF,
        :FCP_CEP, :FCP_TELF_C, :FCP_TELF_R, :FCP_TELF_CEL,
        :FCP_TELF_FAX, :DCP_DEPENDENTES, :TCP_TIPO_RESIDENCIA, :ICP_INSTRUCAO,
        :CP_NATUREZA_OCUPACAO, :CP_RENDA_MENSAL, :TCP_TEMPO_RESIDENCIA_ATUAL, :TCP_TEMPO_RESIDENCIA_ANTERIOR,
        :CP_NOME_CONJ, :CP_CPF_CONJ, :CP_RG_CONJ, :CP_ORG_EMI_CONJ,
        :CP_UF_EMI_CONJ, :CP_DATA_EMI_CONJ, :CP_EMPRESA1_NOME, :CP_EMPRESA1_CNPJ,
        :CP_EMPRESA1_END, :CP_EMPRESA1_NUMERO, :CP_EMPRESA1_COMPLE, :CP_EMPRESA1_BAIRRO,
        :CP_EMPRESA1_CIDADE, :CP_EMPRESA1_UF, :CP_EMPRESA1_CEP, :CP_EMPRESA1_CARGO,
        :CP_EMPRESA1_TEL, :CP_EMPRESA1_FAX, :CP_EMPRESA_NOME, :CP_EMPRESA_CNPJ,
        :CP_EMPRESA_END, :CP_EMPRESA_NUMERO, :CP_EMPRESA_COMPLE, :CP_EMPRESA_BAIRRO,
        :CP_EMPRESA_CIDADE, :CP_EMPRESA_UF, :CP_EMPRESA_CEP, :CP_EMPRESA_CARGO,
        :CP_EMPRESA_TEL, :CP_EMPRESA_FAX, :OCORRENCIA, :USUARIO,
        :LOJA, :DATACADASTRO, :CLASSIFICACAO, :VENDEDOR,
        :N
    DO
        SUSPEND;
END^

CREATE OR ALTER PROCEDURE PROC_PESQ_CLIENTE_GERAL4_1 (PARAM VARCHAR(20))
RETURNS (
    CODIGOCLI                     INTEGER,
    CPF_CNPJ_CLI                  CHAR(15),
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
    CB_BLOQUEADO                  CHAR(1),
    CB_DATA_BLOC                  DATE,
    CB_INATIVO                    CHAR(1),
    CB_DATA_INAT                  DATE,
    CB_TIPO_CONS                  VARCHAR(20),
    CB_TELEFONE_PESQ              VARCHAR(20),
    CB_FUNCIONARIO                VARCHAR(40),
    CB_DATA_PESQ                  DATE,
    CB_SPC_SERA                   VARCHAR(50),
    CB_RES_PESQ                   VARCHAR(50),
    OBS                           VARCHAR(100),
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
    DATACADASTRO                  DATE,
    CLASSIFICACAO                 CHAR(1),
    VENDEDOR                      VARCHAR(40),
    N                             CHAR(1)
)
AS
DECLARE VARIABLE DIGITOS VARCHAR(20);
DECLARE VARIABLE PONTUADO VARCHAR(20);
DECLARE VARIABLE I INTEGER;
DECLARE VARIABLE C CHAR(1);
BEGIN
    PARAM = TRIM(PARAM);
    DIGITOS = '';
    I = 1;
    WHILE (I <= CHAR_LENGTH(PARAM)) DO
    BEGIN
        C = SUBSTRING(PARAM FROM I FOR 1);
        IF (C BETWEEN '0' AND '9') THEN DIGITOS = DIGITOS || C;
        I = I + 1;
    END
    IF (DIGITOS = '') THEN DIGITOS = PARAM;
    -- A CPF is kept either as its 11 digits or as ddd.ddd.ddd-dd; a CNPJ only as its 14 digits
    -- (punctuated it does not fit the column).
    PONTUADO = DIGITOS;
    IF (CHAR_LENGTH(DIGITOS) = 11) THEN
        PONTUADO = SUBSTRING(DIGITOS FROM 1 FOR 3) || '.' || SUBSTRING(DIGITOS FROM 4 FOR 3) || '.' ||
                   SUBSTRING(DIGITOS FROM 7 FOR 3) || '-' || SUBSTRING(DIGITOS FROM 10 FOR 2);
    FOR SELECT
        CODIGOCLI, CPF_CNPJ_CLI, CB_PESSOA, NOME,
        FANTASIA, PROPRIETARIO, RESPNSAVEL, COMPRADOR,
        RG, IE, SSP, INSC_MUNI,
        DATANASCIMENTO, SEXO, FOTO, ENDERECO,
        NUMERO, COMPLEMENTO, BAIRRO, CIDADE,
        CEP, ESTADO, FCP_LOCAL_NASCIMENTO, NACIONALIDADE,
        FCP_NACIONALIDADE, TELEFONE, FAX, CELULAR,
        EMAIL, HOMEPAGE, END_COBRANCA, CB_ENDERECO,
        CB_NUMERO, CB_BAIRRO, CB_CIDADE, CB_CEP,
        CB_ESTADO, CB_REFERENCIA, CB_CAX_POSTAL, REFERENCIA,
        CB_TELEFONE, CB_LIMITE_CRED, CB_BLOQUEADO, CB_DATA_BLOC,
        CB_INATIVO, CB_DATA_INAT, CB_TIPO_CONS, CB_TELEFONE_PESQ,
        CB_FUNCIONARIO, CB_DATA_PESQ, CB_SPC_SERA, CB_RES_PESQ,
        OBS, NOME_REF1, REF1, NOME_REF2,
        REF2, NOME_REF3, REF3, NOME_BANCO1,
        REFBANCO1, NOME_BANCO2, REFBANCO2, NOME_BANCO3,
        REFBANCO3, NOME_BANCO, COD_BANCO, DATA_ABERTURA,
        FCP_NOME_PAI, FCP_NOME_MAE, FCP_ENDERECO, FCP_NUMERO,
        FCP_COMPLEMENTO, FCP_BAIRRO, FCP_CIDADE, FCP_UF,
        FCP_CEP, FCP_TELF_C, FCP_TELF_R, FCP_TELF_CEL,
        FCP_TELF_FAX, DCP_DEPENDENTES, TCP_TIPO_RESIDENCIA, ICP_INSTRUCAO,
        CP_NATUREZA_OCUPACAO, CP_RENDA_MENSAL, TCP_TEMPO_RESIDENCIA_ATUAL, TCP_TEMPO_RESIDENCIA_ANTERIOR,
        CP_NOME_CONJ, CP_CPF_CONJ, CP_RG_CONJ, CP_ORG_EMI_CONJ,
        CP_UF_EMI_CONJ, CP_DATA_EMI_CONJ, CP_EMPRESA1_NOME, CP_EMPRESA1_CNPJ,
        CP_EMPRESA1_END, CP_EMPRESA1_NUMERO, CP_EMPRESA1_COMPLE, CP_EMPRESA1_BAIRRO,
        CP_EMPRESA1_CIDADE, CP_EMPRESA1_UF, CP_EMPRESA1_CEP, CP_EMPRESA1_CARGO,
        CP_EMPRESA1_TEL, CP_EMPRESA1_FAX, CP_EMPRESA_NOME, CP_EMPRESA_CNPJ,
        CP_EMPRESA_END, CP_EMPRESA_NUMERO, CP_EMPRESA_COMPLE, CP_EMPRESA_BAIRRO,
        CP_EMPRESA_CIDADE, CP_EMPRESA_UF, CP_EMPRESA_CEP, CP_EMPRESA_CARGO,
        CP_EMPRESA_TEL, CP_EMPRESA_FAX, OCORRENCIA, USUARIO,
        LOJA, DATACADASTRO, CLASSIFICACAO, VENDEDOR,
        N
        FROM CLIENTES
        WHERE CPF_CNPJ_CLI = :PARAM OR CPF_CNPJ_CLI = :DIGITOS OR CPF_CNPJ_CLI = :PONTUADO
        ORDER BY CODIGOCLI
        INTO
        :CODIGOCLI, :CPF_CNPJ_CLI, :CB_PESSOA, :NOME,
        :FANTASIA, :PROPRIETARIO, :RESPNSAVEL, :COMPRADOR,
        :RG, :IE, :SSP, :INSC_MUNI,
        :DATANASCIMENTO, :SEXO, :FOTO, :ENDERECO,
        :NUMERO, :COMPLEMENTO, :BAIRRO, :CIDADE,
        :CEP, :ESTADO, :FCP_LOCAL_NASCIMENTO, :NACIONALIDADE,
        :FCP_NACIONALIDADE, :TELEFONE, :FAX, :CELULAR,
        :EMAIL, :HOMEPAGE, :END_COBRANCA, :CB_ENDERECO,
        :CB_NUMERO, :CB_BAIRRO, :CB_CIDADE, :CB_CEP,
        :CB_ESTADO, :CB_REFERENCIA, :CB_CAX_POSTAL, :REFERENCIA,
        :CB_TELEFONE, :CB_LIMITE_CRED, :CB_BLOQUEADO, :CB_DATA_BLOC,
        :CB_INATIVO, :CB_DATA_INAT, :CB_TIPO_CONS, :CB_TELEFONE_PESQ,
        :CB_FUNCIONARIO, :CB_DATA_PESQ, :CB_SPC_SERA, :CB_RES_PESQ,
        :OBS, :NOME_REF1, :REF1, :NOME_REF2,
        :REF2, :NOME_REF3, :REF3, :NOME_BANCO1,
        :REFBANCO1, :NOME_BANCO2, :REFBANCO2, :NOME_BANCO3,
        :REFBANCO3, :NOME_BANCO, :COD_BANCO, :DATA_ABERTURA,
        :FCP_NOME_PAI, :FCP_NOME_MAE, :FCP_ENDERECO, :FCP_NUMERO,
        :FCP_COMPLEMENTO, :FCP_BAIRRO, :FCP_CIDADE, :FCP_UF,
        :FCP_CEP, :FCP_TELF_C, :FCP_TELF_R, :FCP_TELF_CEL,
        :FCP_TELF_FAX, :DCP_DEPENDENTES, :TCP_TIPO_RESIDENCIA, :ICP_INSTRUCAO,
        :CP_NATUREZA_OCUPACAO, :CP_RENDA_MENSAL, :TCP_TEMPO_RESIDENCIA_ATUAL, :TCP_TEMPO_RESIDENCIA_ANTERIOR,
        :CP_NOME_CONJ, :CP_CPF_CONJ, :CP_RG_CONJ, :CP_ORG_EMI_CONJ,
        :CP_UF_EMI_CONJ, :CP_DATA_EMI_CONJ, :CP_EMPRESA1_NOME, :CP_EMPRESA1_CNPJ,
        :CP_EMPRESA1_END, :CP_EMPRESA1_NUMERO, :CP_EMPRESA1_COMPLE, :CP_EMPRESA1_BAIRRO,
        :CP_EMPRESA1_CIDADE, :CP_EMPRESA1_UF, :CP_EMPRESA1_CEP, :CP_EMPRESA1_CARGO,
        :CP_EMPRESA1_TEL, :CP_EMPRESA1_FAX, :CP_EMPRESA_NOME, :CP_EMPRESA_CNPJ,
        :CP_EMPRESA_END, :CP_EMPRESA_NUMERO, :CP_EMPRESA_COMPLE, :CP_EMPRESA_BAIRRO,
        :CP_EMPRESA_CIDADE, :CP_EMPRESA_UF, :CP_EMPRESA_CEP, :CP_EMPRESA_CARGO,
        :CP_EMPRESA_TEL, :CP_EMPRESA_FAX, :OCORRENCIA, :USUARIO,
        :LOJA, :DATACADASTRO, :CLASSIFICACAO, :VENDEDOR,
        :N
    DO
        SUSPEND;
END^

CREATE OR ALTER PROCEDURE PROC_FCLIENTE (PARAM VARCHAR(40))
RETURNS (
    CPF            CHAR(15),
    RG             CHAR(15),
    NOME           VARCHAR(40),
    TELEFONE       VARCHAR(20),
    CELULAR        VARCHAR(15),
    EMAIL          VARCHAR(60),
    DATANASCIMENTO DATE,
    SEXO           VARCHAR(1)
)
AS
DECLARE VARIABLE DIGITOS VARCHAR(40);
DECLARE VARIABLE PONTUADO VARCHAR(40);
DECLARE VARIABLE I INTEGER;
DECLARE VARIABLE C CHAR(1);
BEGIN
    PARAM = TRIM(PARAM);
    IF (PARAM = '') THEN EXIT;
    DIGITOS = '';
    I = 1;
    WHILE (I <= CHAR_LENGTH(PARAM)) DO
    BEGIN
        C = SUBSTRING(PARAM FROM I FOR 1);
        IF (C BETWEEN '0' AND '9') THEN DIGITOS = DIGITOS || C;
        I = I + 1;
    END
    IF (DIGITOS = '') THEN DIGITOS = PARAM;
    PONTUADO = DIGITOS;
    IF (CHAR_LENGTH(DIGITOS) = 11) THEN
        PONTUADO = SUBSTRING(DIGITOS FROM 1 FOR 3) || '.' || SUBSTRING(DIGITOS FROM 4 FOR 3) || '.' ||
                   SUBSTRING(DIGITOS FROM 7 FOR 3) || '-' || SUBSTRING(DIGITOS FROM 10 FOR 2);
    -- CPF/CNPJ and RG exactly, the name by its beginning (the collation ignores case and accents).
    FOR SELECT CPF_CNPJ_CLI, RG, NOME, TELEFONE, CELULAR, EMAIL, DATANASCIMENTO, SEXO
        FROM CLIENTES
        WHERE CPF_CNPJ_CLI = :PARAM OR CPF_CNPJ_CLI = :DIGITOS OR CPF_CNPJ_CLI = :PONTUADO
           OR RG = :PARAM OR NOME STARTING WITH :PARAM
        ORDER BY NOME, CODIGOCLI
        INTO :CPF, :RG, :NOME, :TELEFONE, :CELULAR, :EMAIL, :DATANASCIMENTO, :SEXO
    DO
        SUSPEND;
END^

SET TERM ; ^
