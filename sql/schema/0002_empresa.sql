-- The company, the chain's stores, the server clock and the stock that the other stores report.

-- The company record: the first row describes this store's company (printed headers,
-- invoices and the stock policy NIVEL_ESTOQUE: '1' = warn about stock at the counter).
-- The accountant (C_) and owner (P_) groups feed the tax files.
CREATE TABLE CADASTRO_EMPRESA (
    ID                   INTEGER DEFAULT 1 NOT NULL,
    RAZAOSOCIAL          VARCHAR(50),
    FANTASIA             VARCHAR(50),
    CNPJ                 VARCHAR(18),
    INSCESTADUAL         VARCHAR(20),
    RG                   VARCHAR(15),
    INSC_MUNICIPAL       VARCHAR(20),
    SUFLAMA              VARCHAR(15),
    ENDERECO             VARCHAR(40),
    NUMERO               VARCHAR(10),
    COMPLEMENTO          VARCHAR(60),
    BAIRRO               VARCHAR(50),
    MUNICIPIO            VARCHAR(40),
    CIDADE               VARCHAR(40),
    CODIGO_MUNICIPIO     VARCHAR(7),
    UF                   CHAR(2),
    CODIGO_UF            VARCHAR(2),
    CEP                  VARCHAR(12),
    FONE                 VARCHAR(15),
    FAX                  VARCHAR(15),
    CELULAR              VARCHAR(15),
    EMAIL                VARCHAR(60),
    RESPONSAVEL          VARCHAR(50),
    SUBSTITUTOTRIBUTARIO CHAR(1) DEFAULT 'N',
    CONTRIBUINTEIPI      CHAR(1) DEFAULT 'N',
    LOJA                 VARCHAR(20),
    DATA_CADASTRO        DATE DEFAULT CURRENT_DATE,
    C_NOME               VARCHAR(50),
    C_NUMERO_CRC         VARCHAR(20),
    C_CPF                VARCHAR(14),
    C_CNPJ               VARCHAR(18),
    C_ENDERECO           VARCHAR(40),
    C_NUMERO             VARCHAR(10),
    C_COMPLEMENTO        VARCHAR(60),
    C_BAIRRO             VARCHAR(50),
    C_CIDADE             VARCHAR(40),
    C_CODIGO_MUNICIPIO   VARCHAR(7),
    C_UF                 CHAR(2),
    C_CEP                VARCHAR(12),
    C_TELEFONE           VARCHAR(15),
    C_FAX                VARCHAR(15),
    P_CPF                VARCHAR(14),
    P_ENDERECO           VARCHAR(40),
    P_BAIRRO             VARCHAR(50),
    P_CIDADE             VARCHAR(40),
    P_ESTADO             CHAR(2),
    P_CEP                VARCHAR(12),
    MSG1                 VARCHAR(200),
    MSG2                 VARCHAR(200),
    NIVEL_ESTOQUE        CHAR(1) DEFAULT '0',
    CONSTRAINT PK_CADASTRO_EMPRESA PRIMARY KEY (ID)
);

-- The chain's stores and where each one's database lives. IP empty means the database
-- is reached by DIRETORIO alone (a path on the workstation's own server).
-- A FANTASIA beginning with "_" hides the store from the stock-by-branch screen.
CREATE TABLE ACESSO_LOJAS (
    LOJA         VARCHAR(20) NOT NULL,
    RAZAOSOCIAL  VARCHAR(50),
    FANTASIA     VARCHAR(50),
    CNPJ         VARCHAR(18),
    INSCESTADUAL VARCHAR(20),
    ENDERECO     VARCHAR(40),
    NUMERO       VARCHAR(10),
    COMPLEMENTO  VARCHAR(60),
    BAIRRO       VARCHAR(50),
    MUNICIPIO    VARCHAR(40),
    CEP          VARCHAR(12),
    UF           CHAR(2),
    FONE         VARCHAR(15),
    FAX          VARCHAR(15),
    RESPONSAVEL  VARCHAR(50),
    USUARIO      VARCHAR(20),
    IP           VARCHAR(100),
    DIRETORIO    VARCHAR(250),
    CONSTRAINT PK_ACESSO_LOJAS PRIMARY KEY (LOJA)
);

-- Stock of a product in every store of the chain, one quantity and date per store
-- (pair n belongs to store n), as collected from the stores.
CREATE TABLE PRODUTOS_MATRIZ (
    CODBARRAS CHAR(13) NOT NULL,
    ESTOQUE1  NUMERIC(18,4),
    DATA1     DATE,
    ESTOQUE2  NUMERIC(18,4),
    DATA2     DATE,
    ESTOQUE3  NUMERIC(18,4),
    DATA3     DATE,
    ESTOQUE4  NUMERIC(18,4),
    DATA4     DATE,
    ESTOQUE5  NUMERIC(18,4),
    DATA5     DATE,
    ESTOQUE6  NUMERIC(18,4),
    DATA6     DATE,
    ESTOQUE7  NUMERIC(18,4),
    DATA7     DATE,
    ESTOQUE8  NUMERIC(18,4),
    DATA8     DATE,
    ESTOQUE9  NUMERIC(18,4),
    DATA9     DATE,
    ESTOQUE10 NUMERIC(18,4),
    DATA10    DATE,
    ESTOQUE11 NUMERIC(18,4),
    DATA11    DATE,
    ESTOQUE12 NUMERIC(18,4),
    DATA12    DATE,
    CONSTRAINT PK_PRODUTOS_MATRIZ PRIMARY KEY (CODBARRAS)
);

-- The server's date and time: workstations set their own date from it at login.
CREATE VIEW DATA_SERVIDOR_PC (DATA, HORA) AS
SELECT CURRENT_DATE, CURRENT_TIME
  FROM RDB$DATABASE;
