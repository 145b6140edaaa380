-- Outgoing invoices: the header, its item lines, service lines and instalments, the numbers and the
-- searches of the invoice screen.
--
-- Invoice numbers (N_NUM) come from GEN_NUM_NOTA_SAIDA. Whoever moves that generator (a new note, a
-- cancelled new note giving its number back, the renumbering command) first takes the one row of
-- NOTA_SAIDA_TRAVA, so a number is only given back while nobody else can be handed the next one, and
-- only when it is still the last one handed out.
-- Check boxes hold '1' ticked and '2' not ticked.

CREATE TABLE NOTA_SAIDA_TRAVA (
    ID INTEGER NOT NULL,
    CONSTRAINT PK_NOTA_SAIDA_TRAVA PRIMARY KEY (ID)
);

INSERT INTO NOTA_SAIDA_TRAVA (ID) VALUES (1);

CREATE EXCEPTION E_NOTA_SAIDA_NUMERO 'Comando Errado, Tente novamente';

CREATE TABLE N_NOTAFISCAL (
    N_COD_NOTA               INTEGER NOT NULL,
    N_NUM                    INTEGER,
    N_MODELO                 VARCHAR(20),
    N_SERIE                  VARCHAR(10),
    N_SAIDA_ENTRADA          CHAR(1),
    N_NATUREZA               VARCHAR(40),
    N_CFOP                   VARCHAR(12),
    N_SUBST                  VARCHAR(20),
    N_DATAEMISSAO            DATE,
    N_HORA_EMISSAO           VARCHAR(12),
    N_DATASAIDA              DATE,
    N_HORA_SAIDA             VARCHAR(12),
    N_HORASAIDA              TIME,
    N_DATA_LANC              DATE,
    N_CUPOM                  VARCHAR(20),
    N_FUNCAO_REG             VARCHAR(1),
    N_PAIS                   VARCHAR(60),
    N_PEDIDO                 VARCHAR(20),
    N_VENDEDOR               VARCHAR(20),
    N_PRACA_PAGAMENTO        VARCHAR(100),
    N_NOME_RAZAO             VARCHAR(60),
    N_CNPJ                   VARCHAR(18),
    N_ENDERECO               VARCHAR(60),
    N_NUM_RUA                VARCHAR(20),
    N_COMPLEMENTO            VARCHAR(30),
    N_BAIRRO                 VARCHAR(30),
    N_CEP                    VARCHAR(12),
    N_CIDADE                 VARCHAR(40),
    N_UF                     VARCHAR(2),
    N_FONE                   VARCHAR(20),
    N_INSCEST                VARCHAR(18),
    N_INSC_MUNIC             VARCHAR(20),
    N_IMPRESSA               CHAR(1) DEFAULT '2',
    N_CANCELADA              CHAR(1) DEFAULT '2',
    N_CKFATURA               CHAR(1) DEFAULT '2',
    N_STATUS                 CHAR(1),
    N_EMITENTE               CHAR(1),
    N_TIPO_EMITENTE          VARCHAR(20),
    N_SITUACAO               CHAR(1),
    N_TIPO_SITUACAO          VARCHAR(20),
    N_JUSTIFICA              VARCHAR(300),
    LOJA                     VARCHAR(20),
    USUARIO                  VARCHAR(20),
    N_PRAZO_APGTO            VARCHAR(130),
    N_NUMPARCELAS            INTEGER,
    N_PAGO                   CHAR(1),
    N_TIPO_PAGAMENTO         VARCHAR(20),
    ADICIONAIS               BLOB SUB_TYPE TEXT,
    N_TEXTO1                 VARCHAR(100),
    N_TEXTO2                 VARCHAR(100),
    N_TEXTO3                 VARCHAR(100),
    N_TEXTO4                 VARCHAR(100),
    N_TEXTO5                 VARCHAR(100),
    N_TEXTO6                 VARCHAR(100),
    N_TEXTO7                 VARCHAR(100),
    N_TEXTO8                 VARCHAR(100),
    N_TEXTO9                 VARCHAR(100),
    N_TEXTO10                VARCHAR(100),
    N_TIPO_PESSOA            VARCHAR(20),
    N_PFPJ                   VARCHAR(2),
    CPF                      VARCHAR(18),
    RG                       VARCHAR(20),
    N_ESTADO                 VARCHAR(2),
    N_EMAIL                  VARCHAR(100),
    N_DESCPERC               NUMERIC(15,4),
    N_BASEDESC               NUMERIC(15,4),
    N_DATALIMITE             DATE,
    N_NORDEM                 INTEGER,
    N_NUM_CONTROLE           VARCHAR(20),
    N_TIPO_FATURA            VARCHAR(20),
    N_TIPO_DOC               VARCHAR(20),
    -- carrier and volumes
    TR_RAZAO                 VARCHAR(60),
    TR_FRETE                 INTEGER,
    TR_PLACA                 VARCHAR(12),
    TR_UFVEIC                VARCHAR(2),
    TR_CNPJ                  VARCHAR(18),
    TR_ENDERECO              VARCHAR(60),
    TR_CIDADE                VARCHAR(30),
    TR_ESTADO                VARCHAR(2),
    TR_INSCEST               VARCHAR(18),
    TR_QTDE                  VARCHAR(20),
    TR_ESPECIE               VARCHAR(20),
    TR_MARCA                 VARCHAR(20),
    TR_NUMERO                VARCHAR(20),
    TR_PESOBRUTO             NUMERIC(15,3),
    TR_PESOLIQUIDO           NUMERIC(15,3),
    -- products' totals and the note's ICMS base
    P_TOTAL_PRODUTO          NUMERIC(15,4),
    P_BASEICMS               NUMERIC(15,4),
    P_VICMS                  NUMERIC(15,4),
    P_IPI                    NUMERIC(15,4),
    P_BASE_ICMS_SUB          NUMERIC(15,4),
    P_VAL_ICMS_SUB           NUMERIC(15,4),
    P_VFRETE                 NUMERIC(15,4),
    P_VSEGURO                NUMERIC(15,4),
    P_OUTROS                 NUMERIC(15,4),
    P_DESCONTO               NUMERIC(15,4),
    P_CK_INCIDE_FRETE        CHAR(1) DEFAULT '2',
    P_CK_VAL_SEGURO          CHAR(1) DEFAULT '2',
    P_CK_VAL_OUTROS          CHAR(1) DEFAULT '2',
    P_CK_DESCONTO            CHAR(1) DEFAULT '2',
    P_CK_FRETE_TOTAL_NOTA    CHAR(1) DEFAULT '2',
    P_CK_SEGURO_TOTAL_NOTA   CHAR(1) DEFAULT '2',
    P_CK_OUTROS_TOTAL_NOTA   CHAR(1) DEFAULT '2',
    -- the substitution ICMS added to the note total (its own box, apart from the discount's)
    P_CK_VAL_ICMS_SUB        CHAR(1) DEFAULT '2',
    N_TOTAL_NOTA             NUMERIC(15,4),
    N_TOTAL_DEDUCOES         NUMERIC(15,4),
    -- services and their retained taxes
    S_TOTAL_SERVICOS         NUMERIC(15,4),
    S_BASE                   NUMERIC(15,4),
    S_VBASE                  NUMERIC(15,4),
    S_ISS                    NUMERIC(15,4),
    S_VISS                   NUMERIC(15,4),
    S_CKISS                  CHAR(1) DEFAULT '2',
    S_CKISS2                 CHAR(1) DEFAULT '2',
    S_IRRF                   NUMERIC(15,4),
    S_VIRRF                  NUMERIC(15,4),
    S_CKIRRF                 CHAR(1) DEFAULT '2',
    S_IRPJ                   NUMERIC(15,4),
    S_VIRPJ                  NUMERIC(15,4),
    S_CKIRPJ                 CHAR(1) DEFAULT '2',
    S_PIS                    NUMERIC(15,4),
    S_VPIS                   NUMERIC(15,4),
    S_CKPIS                  CHAR(1) DEFAULT '2',
    S_COFINS                 NUMERIC(15,4),
    S_VCOFINS                NUMERIC(15,4),
    S_CKCOFINS               CHAR(1) DEFAULT '2',
    S_CSLL                   NUMERIC(15,4),
    S_VCSLL                  NUMERIC(15,4),
    S_CKCSLL                 CHAR(1) DEFAULT '2',
    S_BENEF_SOCIAIS          NUMERIC(15,4),
    S_INSS                   NUMERIC(15,4),
    S_VINSS                  NUMERIC(15,4),
    S_CKINSS                 CHAR(1) DEFAULT '2',
    -- approximate taxes
    N_VAL_TOTAL_IBPT         NUMERIC(15,4),
    N_PERC_TOTAL_IBPT        NUMERIC(15,4),
    N_VAL_TOTAL_IBPTESTADUAL NUMERIC(18,4),
    -- electronic invoice, carrier registration and delivery address: shown by the list, kept as they are
    NFE_CHAVE                VARCHAR(60),
    NFE_NUMERO               VARCHAR(20),
    NFE_DV                   VARCHAR(2),
    NFE_JUSTIFICATIVA        VARCHAR(300),
    NFE_CODIGO_NUMERO        VARCHAR(20),
    NFE_NUM_PROTOCOLO        VARCHAR(30),
    NFE_NUM_REC_LOTE         VARCHAR(30),
    NFE_COD_MUNICIPIO        VARCHAR(10),
    NFE_NUM_CANCELAMENTO     VARCHAR(30),
    NFE_XML                  BLOB SUB_TYPE TEXT,
    NFE_XML_AUTO             BLOB SUB_TYPE TEXT,
    N_DOC                    VARCHAR(20),
    N_DESC_DOC               VARCHAR(60),
    N_INSC_SUFLAMA           VARCHAR(20),
    N_CNAE                   VARCHAR(20),
    TR_RNTC                  VARCHAR(20),
    TR_PLACA_REB             VARCHAR(12),
    TR_RNTC_REB              VARCHAR(20),
    TR_UF_REB                VARCHAR(2),
    TR_TELEFONE              VARCHAR(20),
    TR_VAL_SERV              NUMERIC(15,4),
    TR_VAL_BC_RET            NUMERIC(15,4),
    TR_ALIQ_RET              NUMERIC(15,4),
    TR_VAL_ICMS_RET          NUMERIC(15,4),
    TR_CFOP                  VARCHAR(12),
    TR_COD_MUNICIPIOFG       VARCHAR(10),
    TR_MUM_LACRES            VARCHAR(60),
    EN_CNPJ                  VARCHAR(18),
    EN_ENDERECO              VARCHAR(60),
    EN_NUMERO                VARCHAR(20),
    EN_COMPLEMENTO           VARCHAR(30),
    EN_BAIRRO                VARCHAR(30),
    EN_COD_MUNICIPIO         VARCHAR(10),
    EN_CIDADE                VARCHAR(40),
    EN_UF                    VARCHAR(2),
    EN_CEP                   VARCHAR(12),
    EN_TELEFONE              VARCHAR(20),
    EN_REFERENCIA            VARCHAR(100),
    TOTAL_ICMSTOT_VII        NUMERIC(15,4),
    TOTAL_ICMSTOT_VPIS       NUMERIC(15,4),
    TOTAL_ICMSTOT_VCOFINS    NUMERIC(15,4),
    CONSTRAINT PK_N_NOTAFISCAL PRIMARY KEY (N_COD_NOTA)
);

CREATE INDEX IX_N_NOTAFISCAL_NUM ON N_NOTAFISCAL (N_NUM);
CREATE INDEX IX_N_NOTAFISCAL_CNPJ ON N_NOTAFISCAL (N_CNPJ);
CREATE INDEX IX_N_NOTAFISCAL_EMISSAO ON N_NOTAFISCAL (N_DATAEMISSAO);

-- Item lines. I_COD_ITEM is the line's own key, given by the database: a line is updated and deleted by
-- it, never by its note and position.
CREATE TABLE N_ITENS_NOTA (
    I_COD_ITEM         INTEGER GENERATED BY DEFAULT AS IDENTITY,
    I_N_COD_NOTA       INTEGER NOT NULL,
    I_ORDEM            INTEGER,
    I_CODBARRA         VARCHAR(128),
    I_COD_FABLICA      VARCHAR(100),
    I_DESCRICAO        VARCHAR(100),
    I_UNIMED           VARCHAR(12),
    I_QTDE             NUMERIC(15,4),
    I_VALUNIT          NUMERIC(15,4),
    I_VALTOTAL         NUMERIC(15,4),
    I_SITTRIB          VARCHAR(5),
    I_CLFISC           VARCHAR(12),
    ICMS_ORIG          VARCHAR(12),
    I_ALIQICMS         NUMERIC(15,4),
    I_BASEICMS         NUMERIC(15,4),
    I_VALORICMS        NUMERIC(15,4),
    I_ALIQIPI          NUMERIC(15,4),
    I_VALIPI           NUMERIC(15,4),
    I_INCIDICMS        CHAR(1) DEFAULT '2',
    I_PESOLIQUIDO      NUMERIC(15,3),
    I_PESOBRUTO        NUMERIC(15,3),
    I_EX               VARCHAR(12),
    I_TABELA           VARCHAR(12),
    I_ALIQ_IBPT        NUMERIC(15,4),
    I_VALOR_IBPT       NUMERIC(15,4),
    ALIQUOTA_ESTADUAL  NUMERIC(18,4),
    VALOR_ESTADUAL     NUMERIC(18,4),
    I_CNPJ             VARCHAR(18),
    I_NUM              INTEGER,
    I_CUPOM            VARCHAR(20),
    LOJA               VARCHAR(20),
    USUARIO            VARCHAR(20),
    I_DESCPER          NUMERIC(15,4),
    I_BASEICMSP        NUMERIC(15,4),
    I_CFOP             VARCHAR(12),
    I_NCM              VARCHAR(12),
    I_ORIGEM_MERC      VARCHAR(12),
    CONSTRAINT PK_N_ITENS_NOTA PRIMARY KEY (I_COD_ITEM),
    CONSTRAINT FK_N_ITENS_NOTA_NOTA FOREIGN KEY (I_N_COD_NOTA) REFERENCES N_NOTAFISCAL (N_COD_NOTA)
);

CREATE TABLE N_SERVICO_NOTA (
    S_COD_SERVICO  INTEGER NOT NULL,
    S_N_COD_NOTA   INTEGER NOT NULL,
    S_CODIGO       VARCHAR(128),
    S_DESCRICAO    VARCHAR(100),
    S_QTDE         NUMERIC(15,4),
    S_UNIMED       VARCHAR(12),
    S_VALUNIT      NUMERIC(15,4),
    S_VALTOTAL     NUMERIC(15,4),
    S_AL_ISS       NUMERIC(15,4),
    S_CODBARRAS    VARCHAR(128),
    CONSTRAINT PK_N_SERVICO_NOTA PRIMARY KEY (S_COD_SERVICO),
    CONSTRAINT FK_N_SERVICO_NOTA_NOTA FOREIGN KEY (S_N_COD_NOTA) REFERENCES N_NOTAFISCAL (N_COD_NOTA)
);

CREATE TABLE N_FATURA (
    F_COD_FATURA   INTEGER NOT NULL,
    F_N_COD_NOTA   INTEGER NOT NULL,
    F_DIAS         INTEGER,
    F_VENCIMENTO   DATE,
    F_VALOR        NUMERIC(15,4),
    CONSTRAINT PK_N_FATURA PRIMARY KEY (F_COD_FATURA),
    CONSTRAINT FK_N_FATURA_NOTA FOREIGN KEY (F_N_COD_NOTA) REFERENCES N_NOTAFISCAL (N_COD_NOTA)
);

-- The ICMS of a note per rate: base and value of the lines of each rate.
CREATE VIEW TOTALIZA_ICMS (I_N_COD_NOTA, I_ALIQICMS, I_VALTOTAL, I_VALORICMS) AS
SELECT I_N_COD_NOTA, COALESCE(I_ALIQICMS, 0), SUM(COALESCE(I_VALTOTAL, 0)), SUM(COALESCE(I_VALORICMS, 0))
FROM N_ITENS_NOTA
GROUP BY I_N_COD_NOTA, COALESCE(I_ALIQICMS, 0);

SET TERM ^ ;

-- Takes the numbers' lock for the rest of the caller's transaction. A read-committed transaction that waited
-- on a holder that then committed gets an update conflict; the row is simply taken again.
CREATE OR ALTER PROCEDURE TRAVA_NOTA_SAIDA
AS
    DECLARE TENTATIVAS INTEGER = 0;
    DECLARE FEITO INTEGER = 0;
BEGIN
    WHILE (FEITO = 0) DO
    BEGIN
        BEGIN
            UPDATE NOTA_SAIDA_TRAVA SET ID = ID WHERE ID = 1;
            FEITO = 1;
            WHEN GDSCODE update_conflict, GDSCODE deadlock DO
            BEGIN
                TENTATIVAS = TENTATIVAS + 1;
                IF (TENTATIVAS > 100) THEN
                    EXCEPTION;
            END
        END
    END
END^

-- The next invoice number, under the numbers' lock (held until the caller's transaction ends).
CREATE OR ALTER PROCEDURE GERA_NOTA_SAIDA
RETURNS (ATUAL INTEGER)
AS
BEGIN
    EXECUTE PROCEDURE TRAVA_NOTA_SAIDA;
    ATUAL = GEN_ID(GEN_NUM_NOTA_SAIDA, 1);
END^

-- A new note cancelled before its first save gives its number back, but only while it is still the
-- last number handed out: once another workstation has taken the next one, the gap stays (the number
-- must never be handed out twice). DEVOLVIDO is 1 when the generator stepped back.
CREATE OR ALTER PROCEDURE DEVOLVE_NOTA_SAIDA (N_NUM INTEGER)
RETURNS (DEVOLVIDO INTEGER)
AS
BEGIN
    DEVOLVIDO = 0;
    EXECUTE PROCEDURE TRAVA_NOTA_SAIDA;
    IF (N_NUM IS NOT NULL AND GEN_ID(GEN_NUM_NOTA_SAIDA, 0) = N_NUM) THEN
    BEGIN
        DEVOLVIDO = GEN_ID(GEN_NUM_NOTA_SAIDA, -1);
        DEVOLVIDO = 1;
    END
END^

-- Renumbering: ULTIMA is the number of the last invoice printed; the next new note proposes ULTIMA + 1.
CREATE OR ALTER PROCEDURE DEFINE_NOTA_SAIDA (ULTIMA INTEGER)
RETURNS (ATUAL INTEGER)
AS
BEGIN
    IF (ULTIMA IS NULL OR ULTIMA < 0) THEN
        EXCEPTION E_NOTA_SAIDA_NUMERO;
    EXECUTE PROCEDURE TRAVA_NOTA_SAIDA;
    ATUAL = GEN_ID(GEN_NUM_NOTA_SAIDA, ULTIMA - GEN_ID(GEN_NUM_NOTA_SAIDA, 0));
END^

-- An invoice with this number for this CPF/CNPJ (the duplicate check of the number field).
CREATE OR ALTER PROCEDURE PROC_LOCALIZA_NOTA2 (PARAM INTEGER, PARAM2 VARCHAR(18))
RETURNS (N_COD_NOTA INTEGER, N_NUM INTEGER, N_CNPJ VARCHAR(18))
AS
BEGIN
    FOR SELECT N_COD_NOTA, N_NUM, N_CNPJ FROM N_NOTAFISCAL
        WHERE N_NUM = :PARAM AND N_CNPJ = :PARAM2
        INTO :N_COD_NOTA, :N_NUM, :N_CNPJ
    DO SUSPEND;
END^

-- The client of a CPF/CNPJ, whatever punctuation was typed (the recipient look-up of the invoices).
CREATE OR ALTER PROCEDURE PESQUISA_CLIENTES (PARAM VARCHAR(100))
RETURNS (
    CPF_CNPJ_CLI TYPE OF COLUMN CLIENTES.CPF_CNPJ_CLI,
    NOME TYPE OF COLUMN CLIENTES.NOME,
    RG TYPE OF COLUMN CLIENTES.RG,
    IE TYPE OF COLUMN CLIENTES.IE,
    INSC_MUNI TYPE OF COLUMN CLIENTES.INSC_MUNI,
    ENDERECO TYPE OF COLUMN CLIENTES.ENDERECO,
    NUMERO TYPE OF COLUMN CLIENTES.NUMERO,
    COMPLEMENTO TYPE OF COLUMN CLIENTES.COMPLEMENTO,
    BAIRRO TYPE OF COLUMN CLIENTES.BAIRRO,
    CEP TYPE OF COLUMN CLIENTES.CEP,
    CIDADE TYPE OF COLUMN CLIENTES.CIDADE,
    ESTADO TYPE OF COLUMN CLIENTES.ESTADO,
    TELEFONE TYPE OF COLUMN CLIENTES.TELEFONE,
    EMAIL TYPE OF COLUMN CLIENTES.EMAIL)
AS
BEGIN
    FOR SELECT FIRST 1 CPF_CNPJ_CLI, NOME, RG, IE, INSC_MUNI, ENDERECO, NUMERO, COMPLEMENTO, BAIRRO, CEP, CIDADE,
               ESTADO, TELEFONE, EMAIL
        FROM CLIENTES WHERE CPF_CNPJ_CHAVE = CHAVE_CPF_CNPJ(:PARAM)
        ORDER BY CODIGOCLI
        INTO :CPF_CNPJ_CLI, :NOME, :RG, :IE, :INSC_MUNI, :ENDERECO, :NUMERO, :COMPLEMENTO, :BAIRRO, :CEP, :CIDADE,
             :ESTADO, :TELEFONE, :EMAIL
    DO SUSPEND;
END^

-- The searches of the invoice screen hand back the codes of the matching notes; the screen reads their
-- header rows from N_NOTAFISCAL (which it writes back to). STATUS "S" lists the notes the screen
-- registers, those cancelled with a justification ("C") among them; "T" lists every note; any other
-- letter the notes whose N_STATUS is that letter.
CREATE OR ALTER PROCEDURE PROC_PESQ_NOTA_NUMEROX1 (PARAM VARCHAR(20), STATUS VARCHAR(1))
RETURNS (N_COD_NOTA INTEGER)
AS
    DECLARE NUMERO INTEGER;
BEGIN
    IF (TRIM(COALESCE(PARAM, '')) = '' OR NOT (TRIM(PARAM) SIMILAR TO '[0-9]{1,9}')) THEN
        EXIT;
    NUMERO = CAST(TRIM(PARAM) AS INTEGER);
    FOR SELECT N_COD_NOTA FROM N_NOTAFISCAL
        WHERE N_NUM = :NUMERO
          AND (:STATUS = 'T' OR N_STATUS = :STATUS OR (:STATUS = 'S' AND N_STATUS = 'C'))
        ORDER BY N_COD_NOTA
        INTO :N_COD_NOTA
    DO SUSPEND;
END^

CREATE OR ALTER PROCEDURE PROC_PESQ_NOTA_CNPJX1 (PARAM VARCHAR(20), STATUS VARCHAR(1))
RETURNS (N_COD_NOTA INTEGER)
AS
BEGIN
    FOR SELECT N_COD_NOTA FROM N_NOTAFISCAL
        WHERE CHAVE_CPF_CNPJ(N_CNPJ) = CHAVE_CPF_CNPJ(:PARAM)
          AND (:STATUS = 'T' OR N_STATUS = :STATUS OR (:STATUS = 'S' AND N_STATUS = 'C'))
        ORDER BY N_NUM, N_COD_NOTA
        INTO :N_COD_NOTA
    DO SUSPEND;
END^

CREATE OR ALTER PROCEDURE PROC_PESQ_NOTA_DATA_REL (DATAI DATE, DATAF DATE, STATUS VARCHAR(1))
RETURNS (N_COD_NOTA INTEGER, N_NUM INTEGER, N_DATAEMISSAO DATE, N_NOME_RAZAO VARCHAR(60), N_CNPJ VARCHAR(18),
         N_TOTAL_NOTA NUMERIC(15,4))
AS
BEGIN
    FOR SELECT N_COD_NOTA, N_NUM, N_DATAEMISSAO, N_NOME_RAZAO, N_CNPJ, N_TOTAL_NOTA FROM N_NOTAFISCAL
        WHERE N_DATAEMISSAO BETWEEN :DATAI AND :DATAF
          AND (:STATUS = 'T' OR N_STATUS = :STATUS OR (:STATUS = 'S' AND N_STATUS = 'C'))
        ORDER BY N_DATAEMISSAO, N_NUM
        INTO :N_COD_NOTA, :N_NUM, :N_DATAEMISSAO, :N_NOME_RAZAO, :N_CNPJ, :N_TOTAL_NOTA
    DO SUSPEND;
END^

-- The note a receivable is recorded for: its number and its recipient's CPF/CNPJ.
CREATE OR ALTER PROCEDURE PROC_PESQ_NOTA_ENTRADA_CNPJ (PARAM VARCHAR(20), PARAM2 VARCHAR(20), STATUS VARCHAR(1))
RETURNS (N_COD_NOTA INTEGER, N_NUM INTEGER, N_CNPJ VARCHAR(18), N_NOME_RAZAO VARCHAR(60),
         N_TOTAL_NOTA NUMERIC(15,4), N_NUMPARCELAS INTEGER, N_PAGO CHAR(1))
AS
BEGIN
    IF (NOT (TRIM(COALESCE(PARAM, '')) SIMILAR TO '[0-9]{1,9}')) THEN
        EXIT;
    FOR SELECT N_COD_NOTA, N_NUM, N_CNPJ, N_NOME_RAZAO, N_TOTAL_NOTA, N_NUMPARCELAS, N_PAGO FROM N_NOTAFISCAL
        WHERE N_NUM = CAST(TRIM(:PARAM) AS INTEGER)
          AND CHAVE_CPF_CNPJ(N_CNPJ) = CHAVE_CPF_CNPJ(:PARAM2)
          AND (:STATUS = 'T' OR N_STATUS = :STATUS OR (:STATUS = 'S' AND N_STATUS = 'C'))
        INTO :N_COD_NOTA, :N_NUM, :N_CNPJ, :N_NOME_RAZAO, :N_TOTAL_NOTA, :N_NUMPARCELAS, :N_PAGO
    DO SUSPEND;
END^

-- How a note is paid, recorded by the duplicata and cheque screens.
CREATE OR ALTER PROCEDURE ATUALIZA_PAGTO_NOTA_ENTRADA (N_COD_NOTA INTEGER, N_NUMPARCELAS INTEGER,
                                                       N_PAGO CHAR(1), N_TIPO_PAGAMENTO VARCHAR(20))
AS
BEGIN
    UPDATE N_NOTAFISCAL SET N_NUMPARCELAS = :N_NUMPARCELAS, N_PAGO = :N_PAGO,
                            N_TIPO_PAGAMENTO = :N_TIPO_PAGAMENTO
    WHERE N_COD_NOTA = :N_COD_NOTA;
END^

SET TERM ; ^
