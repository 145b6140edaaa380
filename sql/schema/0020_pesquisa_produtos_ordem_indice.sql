-- The quick product search on a million products, third round: the first page of a search comes
-- from an index read in the page's own order wherever one can give it, and a search in its key's
-- own order prepares no statement.
--
-- * A word of the description (F2 with "Mudar Pesquisa", "Descrição  F7:") matched 10,000 products
--   or more on a large register, and all of them were sorted before the first row; a click on a
--   column title sorted them again by that column. The word table now keeps, beside the
--   description, each column a main grid sorts by (reference, prices, stock), with an index of the
--   word followed by each of them: when the text typed begins exactly one indexed word (a whole
--   word, as a salesperson types it), its rows are read from the index in the page's order and
--   the page stops the reading. A text that begins several words sorts their matches, unless
--   they are many (2,000 entries or more) and a column's order was chosen: the products are then
--   read from an index of that column on PRODUTOS, each checked against the text.
-- * The rarest word of a text was found by counting up to 300 entries of every word, the common
--   ones included ("REF" of "REF-1234"). The words are now tried longest first and each is
--   counted only up to the fewest found so far; a text of one word is only checked to exist.
-- * The supplier's products ('10', and '11' when the name typed is one supplier's) are read from
--   an index of the supplier and the description, in the description order.
-- * Every key read in its own order runs a statement compiled with the procedure: building the
--   statement text and preparing it at every search cost more than the search itself. Only a
--   column order on a key with no index for it still builds its statement.
--
-- The sort columns of the word table follow the register through the triggers on PRODUTOS: a
-- product whose description or barcode changes has its words written again (with the columns),
-- a product whose other sort columns change has them rewritten in its words.

ALTER TABLE PRODUTOS_PALAVRAS ADD COD_FABLICANTE VARCHAR(25);
ALTER TABLE PRODUTOS_PALAVRAS ADD PRECO NUMERIC(18,4);
ALTER TABLE PRODUTOS_PALAVRAS ADD PRECOB NUMERIC(18,4);
ALTER TABLE PRODUTOS_PALAVRAS ADD PRECOC NUMERIC(18,4);
ALTER TABLE PRODUTOS_PALAVRAS ADD ESTOQUE NUMERIC(18,4);

SET TERM ^ ;

-- Called by the words trigger after the product is written, so its sort columns are read from it.
CREATE OR ALTER PROCEDURE INDEXA_PALAVRAS_PRODUTO (CODBARRAS CHAR(13), DESCRICAO VARCHAR(1000))
AS
BEGIN
    INSERT INTO PRODUTOS_PALAVRAS (PALAVRA, CODBARRAS, DESCRICAO, COD_FABLICANTE, PRECO, PRECOB, PRECOC, ESTOQUE)
    SELECT W.PALAVRA, :CODBARRAS, LEFT(:DESCRICAO, 50), P.COD_FABLICANTE, P.PRECO, P.PRECOB, P.PRECOC, P.ESTOQUE
    FROM PALAVRAS_DO_TEXTO(:DESCRICAO) W
    LEFT JOIN PRODUTOS P ON P.CODBARRAS = :CODBARRAS;
END^

CREATE OR ALTER PROCEDURE REORGANIZA_PALAVRAS
AS
BEGIN
    DELETE FROM PRODUTOS_PALAVRAS;
    INSERT INTO PRODUTOS_PALAVRAS (PALAVRA, CODBARRAS, DESCRICAO, COD_FABLICANTE, PRECO, PRECOB, PRECOC, ESTOQUE)
    SELECT W.PALAVRA, P.CODBARRAS, LEFT(P.DESCRICAO, 50), P.COD_FABLICANTE, P.PRECO, P.PRECOB, P.PRECOC, P.ESTOQUE
    FROM PRODUTOS P CROSS JOIN PALAVRAS_DO_TEXTO(P.DESCRICAO) W
    ORDER BY 1, 3, 2;
END^

-- After the words trigger (position 10), which already rewrote the words of a changed description.
CREATE TRIGGER PRODUTOS_PALAVRAS_ORDEM_AU FOR PRODUTOS
ACTIVE AFTER UPDATE POSITION 12
AS
BEGIN
    IF (NEW.CODBARRAS = OLD.CODBARRAS AND NEW.DESCRICAO IS NOT DISTINCT FROM OLD.DESCRICAO
        AND (NEW.COD_FABLICANTE IS DISTINCT FROM OLD.COD_FABLICANTE OR NEW.PRECO IS DISTINCT FROM OLD.PRECO
             OR NEW.PRECOB IS DISTINCT FROM OLD.PRECOB OR NEW.PRECOC IS DISTINCT FROM OLD.PRECOC
             OR NEW.ESTOQUE IS DISTINCT FROM OLD.ESTOQUE)) THEN
        UPDATE PRODUTOS_PALAVRAS
        SET COD_FABLICANTE = NEW.COD_FABLICANTE, PRECO = NEW.PRECO, PRECOB = NEW.PRECOB, PRECOC = NEW.PRECOC,
            ESTOQUE = NEW.ESTOQUE
        WHERE CODBARRAS = NEW.CODBARRAS;
END^

EXECUTE PROCEDURE REORGANIZA_PALAVRAS^

SET TERM ; ^

-- The word first, then the order of the page, then the barcode for the ties.
CREATE INDEX IX_PALAVRAS_DESCRICAO ON PRODUTOS_PALAVRAS (PALAVRA, DESCRICAO, CODBARRAS);
CREATE INDEX IX_PALAVRAS_CODBARRAS_ORDEM ON PRODUTOS_PALAVRAS (PALAVRA, CODBARRAS);
CREATE INDEX IX_PALAVRAS_REFERENCIA ON PRODUTOS_PALAVRAS (PALAVRA, COD_FABLICANTE, CODBARRAS);
CREATE INDEX IX_PALAVRAS_PRECO ON PRODUTOS_PALAVRAS (PALAVRA, PRECO, CODBARRAS);
CREATE INDEX IX_PALAVRAS_PRECOB ON PRODUTOS_PALAVRAS (PALAVRA, PRECOB, CODBARRAS);
CREATE INDEX IX_PALAVRAS_PRECOC ON PRODUTOS_PALAVRAS (PALAVRA, PRECOC, CODBARRAS);
CREATE INDEX IX_PALAVRAS_ESTOQUE ON PRODUTOS_PALAVRAS (PALAVRA, ESTOQUE, CODBARRAS);
CREATE INDEX IX_PRODUTOS_CNPJ_DESCRICAO ON PRODUTOS (CNPJ, DESCRICAO, CODBARRAS);
-- The last word a text begins, read from the end of its range (ascending, a "greater than" bound
-- reads every entry equal to it first): the first and the last equal when the text begins a single word.
CREATE DESCENDING INDEX IX_PALAVRAS_PALAVRA_DESC ON PRODUTOS_PALAVRAS (PALAVRA);
-- A text that begins many words (a word's first letters) matches a good part of the register: in a
-- column's order its products are read from these, each checked against the text.
CREATE INDEX IX_PRODUTOS_REFERENCIA_ORDEM ON PRODUTOS (COD_FABLICANTE, CODBARRAS);
CREATE INDEX IX_PRODUTOS_PRECO_ORDEM ON PRODUTOS (PRECO, CODBARRAS);
CREATE INDEX IX_PRODUTOS_PRECOB_ORDEM ON PRODUTOS (PRECOB, CODBARRAS);
CREATE INDEX IX_PRODUTOS_PRECOC_ORDEM ON PRODUTOS (PRECOC, CODBARRAS);
CREATE INDEX IX_PRODUTOS_ESTOQUE_ORDEM ON PRODUTOS (ESTOQUE, CODBARRAS);

SET TERM ^ ;

-- The word of a "%TEXT%" pattern to reach its rows through the index: the one with the fewest
-- products among the words that the index holds at all (null when none does: the text is then
-- only inside words, and the scan finds it). The longest words are tried first and each is counted
-- only up to the fewest found so far, so a common word costs no more than the rarest one before
-- it, and the longest wins a tie. A text of one word is only looked up. TABELA 'D' is the
-- description words, 'R' the reference words.
CREATE OR ALTER PROCEDURE PALAVRA_MAIS_RARA (TEXTO VARCHAR(1000), TABELA CHAR(1))
RETURNS (PALAVRA VARCHAR(50))
AS
    DECLARE W VARCHAR(50);
    DECLARE N INTEGER;
    DECLARE QUANTAS INTEGER;
    DECLARE LIMITE INTEGER = 300;
BEGIN
    PALAVRA = NULL;
    SELECT COUNT(*) FROM PALAVRAS_DO_TEXTO(:TEXTO) INTO :QUANTAS;
    IF (QUANTAS = 1) THEN
        LIMITE = 1;
    FOR SELECT PALAVRA FROM PALAVRAS_DO_TEXTO(:TEXTO) ORDER BY CHAR_LENGTH(PALAVRA) DESC INTO :W DO
    BEGIN
        IF (TABELA = 'R') THEN
            SELECT COUNT(*) FROM (SELECT FIRST (:LIMITE) 1 AS X FROM PRODUTOS_REFERENCIAS
                                  WHERE PALAVRA STARTING WITH LEFT(:W, 25)) INTO :N;
        ELSE
            SELECT COUNT(*) FROM (SELECT FIRST (:LIMITE) 1 AS X FROM PRODUTOS_PALAVRAS
                                  WHERE PALAVRA STARTING WITH :W) INTO :N;
        -- A word found as often as the bound is no rarer than the one that set it.
        IF (N > 0 AND (PALAVRA IS NULL OR N < LIMITE)) THEN
        BEGIN
            PALAVRA = W;
            LIMITE = N;
        END
        IF (LIMITE = 1 AND PALAVRA IS NOT NULL) THEN
            LEAVE;
    END
    SUSPEND;
END^

-- The quick product search: products whose STATUS is STATUSE, by the key PARAM2 names.
--   '01' the product whose CODBARRAS is PARAM (blanks around ignored), or, when no barcode
--        matched and PARAM is up to nine digits, whose CODIGO is PARAM (one row at most)
--   '02' COD_FABLICANTE, '03' DESCRICAO, '04' MARCA, '05' LOCALIZACAO, '07' APLICACAO,
--   '08' INF_ADICIONAL, '13' INF_ADICIONAL2: LIKE PARAM, with the wildcards the caller put in it
--   '10' the products of the supplier whose CODIGO_ESTOQUE is PARAM
--   '11' the products of the suppliers whose NOME contains PARAM, with DESCRICAO containing PARAM3
--   '12' DESCRICAO LIKE PARAM and APLICACAO LIKE PARAM3
-- Any other key finds nothing.
--
-- ORDEM 0 (or null) gives the rows in DESCRICAO order, except '04' and '05' (in the order of the
-- column searched) and '01'; ties in code order where the key reads a word or a supplier. ORDEM 1
-- to 7 orders by one of the main grid's columns: CODBARRAS, COD_FABLICANTE, DESCRICAO, PRECO,
-- PRECOB, PRECOC, ESTOQUE; ties in code order, so the rows can be read a page at a time.
--
-- How each pattern is reached: a text followed by one "%" is a range of the column's index. A
-- "%TEXT%" on the description ('03', '12') or the reference ('02') goes through its word table by
-- the rarest word of TEXT, and the whole pattern is checked on the rows found; when that word
-- begins a single indexed word, the description words are read in the order asked, from the
-- index that keeps it. Those are the rows of the search; the matches whose words do not begin
-- with that word ("CHOQUE" inside "PARACHOQUE") come with VARRER = 'S': the products after the
-- code DESDE, in code order, each checked against the whole pattern, at most LIMITE of them read
-- per call. When a call stops at its bound it ends with a row that only carries, in CODBARRAS,
-- the code to continue after (its DESCRICAO is null; a product always has one). Other patterns
-- read the table in the order of the result and test every row. Typed text only ever travels as
-- a bound parameter, also into the statements built here; the order column comes from the fixed
-- list above.
CREATE OR ALTER PROCEDURE PESQ_RAPIDA_ESTOQUE_P2 (
    STATUSE VARCHAR(10),
    PARAM VARCHAR(1000),
    PARAM2 VARCHAR(2),
    PARAM3 VARCHAR(1000),
    ORDEM SMALLINT = 0,
    VARRER CHAR(1) = 'N',
    DESDE CHAR(13) = NULL,
    LIMITE INTEGER = 20000)
RETURNS (
    CODIGO TYPE OF COLUMN PRODUTOS.CODIGO,
    CODBARRAS TYPE OF COLUMN PRODUTOS.CODBARRAS,
    DESCRICAO TYPE OF COLUMN PRODUTOS.DESCRICAO,
    COD_FABLICANTE TYPE OF COLUMN PRODUTOS.COD_FABLICANTE,
    MARCA TYPE OF COLUMN PRODUTOS.MARCA,
    APLICACAO TYPE OF COLUMN PRODUTOS.APLICACAO,
    GRUPO TYPE OF COLUMN PRODUTOS.GRUPO,
    SUB_GRUP TYPE OF COLUMN PRODUTOS.SUB_GRUP,
    UNIDADES TYPE OF COLUMN PRODUTOS.UNIDADES,
    LOCALIZACAO TYPE OF COLUMN PRODUTOS.LOCALIZACAO,
    LOCALIZACAO2 TYPE OF COLUMN PRODUTOS.LOCALIZACAO2,
    ESTOQUE TYPE OF COLUMN PRODUTOS.ESTOQUE,
    CUSTO TYPE OF COLUMN PRODUTOS.CUSTO,
    MARGELUCRO TYPE OF COLUMN PRODUTOS.MARGELUCRO,
    PRECO TYPE OF COLUMN PRODUTOS.PRECO,
    PRECOB TYPE OF COLUMN PRODUTOS.PRECOB,
    PRECOC TYPE OF COLUMN PRODUTOS.PRECOC,
    PRECOD TYPE OF COLUMN PRODUTOS.PRECOD,
    PRECO_PRAZO TYPE OF COLUMN PRODUTOS.PRECO_PRAZO,
    PRECO_PROMOCAO TYPE OF COLUMN PRODUTOS.PRECO_PROMOCAO,
    PRECO_ATACADO TYPE OF COLUMN PRODUTOS.PRECO_ATACADO,
    QUANT_ATACADO TYPE OF COLUMN PRODUTOS.QUANT_ATACADO,
    TIPO_DESCONTO TYPE OF COLUMN PRODUTOS.TIPO_DESCONTO,
    VALOR_DESCONTO TYPE OF COLUMN PRODUTOS.VALOR_DESCONTO,
    CNPJ TYPE OF COLUMN PRODUTOS.CNPJ,
    CEST TYPE OF COLUMN PRODUTOS.CEST,
    INF_ADICIONAL TYPE OF COLUMN PRODUTOS.INF_ADICIONAL,
    INF_ADICIONAL2 TYPE OF COLUMN PRODUTOS.INF_ADICIONAL2)
AS
    DECLARE SQL VARCHAR(4000);
    DECLARE CHAVE VARCHAR(1000);
    DECLARE ACHADO CHAR(13);
    DECLARE ANTERIOR CHAR(13);
    DECLARE COLUNA VARCHAR(31);
    DECLARE ORDEM_SQL VARCHAR(100);
    DECLARE PREFIXO VARCHAR(1000);
    DECLARE MEIO VARCHAR(1000);
    DECLARE PALAVRA VARCHAR(1000);
    DECLARE UNICA VARCHAR(50);
    DECLARE SEGUINTE VARCHAR(50);
    DECLARE TABELA CHAR(1);
    DECLARE P INTEGER;
    DECLARE LIDOS INTEGER;
    DECLARE SITUACAO VARCHAR(10);
    DECLARE FILTRO3 VARCHAR(200) = '';
    -- The wildcards are looked for in the bytes (no other UTF-8 character holds theirs).
    DECLARE BYTES VARCHAR(4000) CHARACTER SET OCTETS;
BEGIN
    IF (PARAM IS NULL OR PARAM2 IS NULL) THEN
        EXIT;

    -- A scanned barcode: a row at most, in whatever order asked.
    IF (PARAM2 = '01') THEN
    BEGIN
        IF (VARRER = 'S') THEN
            EXIT;
        CHAVE = TRIM(PARAM);
        FOR SELECT P.CODIGO, P.CODBARRAS, P.DESCRICAO, P.COD_FABLICANTE, P.MARCA, P.APLICACAO, P.GRUPO,
                   P.SUB_GRUP, P.UNIDADES, P.LOCALIZACAO, P.LOCALIZACAO2, P.ESTOQUE, P.CUSTO, P.MARGELUCRO,
                   P.PRECO, P.PRECOB, P.PRECOC, P.PRECOD, P.PRECO_PRAZO, P.PRECO_PROMOCAO, P.PRECO_ATACADO,
                   P.QUANT_ATACADO, P.TIPO_DESCONTO, P.VALOR_DESCONTO, P.CNPJ, P.CEST, P.INF_ADICIONAL,
                   P.INF_ADICIONAL2
            FROM PRODUTOS P
            WHERE P.CODBARRAS = :CHAVE AND P.STATUS = :STATUSE
            INTO CODIGO, CODBARRAS, DESCRICAO, COD_FABLICANTE, MARCA, APLICACAO, GRUPO, SUB_GRUP, UNIDADES,
                 LOCALIZACAO, LOCALIZACAO2, ESTOQUE, CUSTO, MARGELUCRO, PRECO, PRECOB, PRECOC, PRECOD,
                 PRECO_PRAZO, PRECO_PROMOCAO, PRECO_ATACADO, QUANT_ATACADO, TIPO_DESCONTO, VALOR_DESCONTO,
                 CNPJ, CEST, INF_ADICIONAL, INF_ADICIONAL2
        DO
            BEGIN
                ACHADO = CODBARRAS;
                SUSPEND;
            END
        -- Matched by code point: the database's accent-blind collation takes "²" for a "2".
        IF (ACHADO IS NULL AND CHAVE COLLATE UTF8 SIMILAR TO '[0-9]{1,9}') THEN
            FOR SELECT P.CODIGO, P.CODBARRAS, P.DESCRICAO, P.COD_FABLICANTE, P.MARCA, P.APLICACAO, P.GRUPO,
                       P.SUB_GRUP, P.UNIDADES, P.LOCALIZACAO, P.LOCALIZACAO2, P.ESTOQUE, P.CUSTO, P.MARGELUCRO,
                       P.PRECO, P.PRECOB, P.PRECOC, P.PRECOD, P.PRECO_PRAZO, P.PRECO_PROMOCAO, P.PRECO_ATACADO,
                       P.QUANT_ATACADO, P.TIPO_DESCONTO, P.VALOR_DESCONTO, P.CNPJ, P.CEST, P.INF_ADICIONAL,
                       P.INF_ADICIONAL2
                FROM PRODUTOS P
                WHERE P.CODIGO = CAST(:CHAVE AS INTEGER) AND P.STATUS = :STATUSE
                INTO CODIGO, CODBARRAS, DESCRICAO, COD_FABLICANTE, MARCA, APLICACAO, GRUPO, SUB_GRUP, UNIDADES,
                     LOCALIZACAO, LOCALIZACAO2, ESTOQUE, CUSTO, MARGELUCRO, PRECO, PRECOB, PRECOC, PRECOD,
                     PRECO_PRAZO, PRECO_PROMOCAO, PRECO_ATACADO, QUANT_ATACADO, TIPO_DESCONTO, VALOR_DESCONTO,
                     CNPJ, CEST, INF_ADICIONAL, INF_ADICIONAL2
            DO
                SUSPEND;
        EXIT;
    END

    ORDEM_SQL = DECODE(COALESCE(ORDEM, 0), 1, 'P.CODBARRAS', 2, 'P.COD_FABLICANTE', 3, 'P.DESCRICAO', 4, 'P.PRECO',
                       5, 'P.PRECOB', 6, 'P.PRECOC', 7, 'P.ESTOQUE');
    IF (ORDEM_SQL IS NOT NULL AND ORDEM_SQL <> 'P.CODBARRAS') THEN
        ORDEM_SQL = ORDEM_SQL || ', P.CODBARRAS';

    IF (PARAM2 IN ('10', '11')) THEN
    BEGIN
        IF (VARRER = 'S') THEN
            EXIT;
        IF (PARAM2 = '10') THEN
            SELECT FIRST 1 CNPJ FROM FORNECEDORES WHERE CODIGO_ESTOQUE = TRIM(:PARAM) AND CNPJ IS NOT NULL INTO :CHAVE;
        ELSE
        BEGIN
            -- A name that is one supplier's (or several records of the same CNPJ) reads its products alone.
            SELECT MIN(CNPJ), COUNT(DISTINCT CNPJ) FROM FORNECEDORES WHERE NOME CONTAINING TRIM(:PARAM)
            INTO :CHAVE, :P;
            IF (P <> 1) THEN
                CHAVE = NULL;
        END
        IF (CHAVE IS NOT NULL AND ORDEM_SQL IS NULL) THEN
        BEGIN
            IF (PARAM2 = '10') THEN
        FOR SELECT P.CODIGO, P.CODBARRAS, P.DESCRICAO, P.COD_FABLICANTE, P.MARCA, P.APLICACAO, P.GRUPO,
                   P.SUB_GRUP, P.UNIDADES, P.LOCALIZACAO, P.LOCALIZACAO2, P.ESTOQUE, P.CUSTO, P.MARGELUCRO,
                   P.PRECO, P.PRECOB, P.PRECOC, P.PRECOD, P.PRECO_PRAZO, P.PRECO_PROMOCAO, P.PRECO_ATACADO,
                   P.QUANT_ATACADO, P.TIPO_DESCONTO, P.VALOR_DESCONTO, P.CNPJ, P.CEST, P.INF_ADICIONAL,
                   P.INF_ADICIONAL2
            FROM PRODUTOS P
            WHERE P.CNPJ = :CHAVE AND P.STATUS = :STATUSE
            PLAN (P ORDER IX_PRODUTOS_CNPJ_DESCRICAO)
            ORDER BY P.CNPJ, P.DESCRICAO, P.CODBARRAS
            INTO CODIGO, CODBARRAS, DESCRICAO, COD_FABLICANTE, MARCA, APLICACAO, GRUPO, SUB_GRUP, UNIDADES,
                 LOCALIZACAO, LOCALIZACAO2, ESTOQUE, CUSTO, MARGELUCRO, PRECO, PRECOB, PRECOC, PRECOD,
                 PRECO_PRAZO, PRECO_PROMOCAO, PRECO_ATACADO, QUANT_ATACADO, TIPO_DESCONTO, VALOR_DESCONTO,
                 CNPJ, CEST, INF_ADICIONAL, INF_ADICIONAL2
        DO
            SUSPEND;
            ELSE
            FOR SELECT P.CODIGO, P.CODBARRAS, P.DESCRICAO, P.COD_FABLICANTE, P.MARCA, P.APLICACAO, P.GRUPO,
                       P.SUB_GRUP, P.UNIDADES, P.LOCALIZACAO, P.LOCALIZACAO2, P.ESTOQUE, P.CUSTO, P.MARGELUCRO,
                       P.PRECO, P.PRECOB, P.PRECOC, P.PRECOD, P.PRECO_PRAZO, P.PRECO_PROMOCAO, P.PRECO_ATACADO,
                       P.QUANT_ATACADO, P.TIPO_DESCONTO, P.VALOR_DESCONTO, P.CNPJ, P.CEST, P.INF_ADICIONAL,
                       P.INF_ADICIONAL2
                FROM PRODUTOS P
                WHERE P.CNPJ = :CHAVE AND P.DESCRICAO CONTAINING TRIM(:PARAM3) AND P.STATUS = :STATUSE
                PLAN (P ORDER IX_PRODUTOS_CNPJ_DESCRICAO)
                ORDER BY P.CNPJ, P.DESCRICAO, P.CODBARRAS
                INTO CODIGO, CODBARRAS, DESCRICAO, COD_FABLICANTE, MARCA, APLICACAO, GRUPO, SUB_GRUP, UNIDADES,
                     LOCALIZACAO, LOCALIZACAO2, ESTOQUE, CUSTO, MARGELUCRO, PRECO, PRECOB, PRECOC, PRECOD,
                     PRECO_PRAZO, PRECO_PROMOCAO, PRECO_ATACADO, QUANT_ATACADO, TIPO_DESCONTO, VALOR_DESCONTO,
                     CNPJ, CEST, INF_ADICIONAL, INF_ADICIONAL2
            DO
                SUSPEND;
            EXIT;
        END
        IF (PARAM2 = '10') THEN
        BEGIN
            IF (CHAVE IS NULL) THEN
                EXIT;
            SQL = 'FROM PRODUTOS P WHERE P.CNPJ = :P AND P.STATUS = :S ORDER BY P.DESCRICAO';
        END
        ELSE
        BEGIN
            CHAVE = TRIM(PARAM);
            SQL = 'FROM FORNECEDORES F JOIN PRODUTOS P ON P.CNPJ = F.CNPJ
                   WHERE F.NOME CONTAINING :P AND P.DESCRICAO CONTAINING TRIM(:P3) AND P.STATUS = :S
                   ORDER BY P.DESCRICAO';
        END
    END
    ELSE IF (PARAM2 IN ('02', '03', '04', '05', '07', '08', '12', '13')) THEN
    BEGIN
        COLUNA = DECODE(PARAM2, '02', 'COD_FABLICANTE', '03', 'DESCRICAO', '04', 'MARCA', '05', 'LOCALIZACAO',
                        '07', 'APLICACAO', '08', 'INF_ADICIONAL', '12', 'DESCRICAO', '13', 'INF_ADICIONAL2');
        IF (PARAM2 = '12') THEN
            FILTRO3 = ' AND P.APLICACAO LIKE :P3';
        CHAVE = PARAM;
        BYTES = PARAM;
        -- "TEXT%": a range of the column's index (the three indexed ones, and the description).
        IF (PARAM2 IN ('02', '03', '04', '05', '12') AND OCTET_LENGTH(BYTES) > 1
            AND POSITION(x'25' IN BYTES) = OCTET_LENGTH(BYTES) AND POSITION(x'5F' IN BYTES) = 0) THEN
            PREFIXO = LEFT(PARAM, CHAR_LENGTH(PARAM) - 1);
        -- "%TEXT%" on the description or the reference: the rarest word of TEXT through the word table.
        IF (PREFIXO IS NULL AND PARAM2 IN ('02', '03', '12') AND OCTET_LENGTH(BYTES) > 2
            AND POSITION(x'25' IN BYTES) = 1 AND POSITION(x'25', BYTES, 2) = OCTET_LENGTH(BYTES)
            AND POSITION(x'5F' IN BYTES) = 0) THEN
        BEGIN
            MEIO = SUBSTRING(PARAM FROM 2 FOR CHAR_LENGTH(PARAM) - 2);
            TABELA = IIF(PARAM2 = '02', 'R', 'D');
            SELECT PALAVRA FROM PALAVRA_MAIS_RARA(:MEIO, :TABELA) INTO :PALAVRA;
            IF (TABELA = 'R') THEN
                PALAVRA = LEFT(PALAVRA, 25);
            -- The scan comes after the index: it leaves out what the index gave.
            IF (VARRER = 'S') THEN
            BEGIN
                LIDOS = 0;
                FOR SELECT CODIGO, CODBARRAS, DESCRICAO, COD_FABLICANTE, MARCA, APLICACAO, GRUPO, SUB_GRUP, UNIDADES,
                           LOCALIZACAO, LOCALIZACAO2, ESTOQUE, CUSTO, MARGELUCRO, PRECO, PRECOB, PRECOC, PRECOD,
                           PRECO_PRAZO, PRECO_PROMOCAO, PRECO_ATACADO, QUANT_ATACADO, TIPO_DESCONTO, VALOR_DESCONTO,
                           CNPJ, CEST, INF_ADICIONAL, INF_ADICIONAL2, STATUS
                    FROM PRODUTOS
                    WHERE CODBARRAS > COALESCE(:DESDE, '')
                    ORDER BY CODBARRAS
                    INTO CODIGO, CODBARRAS, DESCRICAO, COD_FABLICANTE, MARCA, APLICACAO, GRUPO, SUB_GRUP, UNIDADES,
                         LOCALIZACAO, LOCALIZACAO2, ESTOQUE, CUSTO, MARGELUCRO, PRECO, PRECOB, PRECOC, PRECOD,
                         PRECO_PRAZO, PRECO_PROMOCAO, PRECO_ATACADO, QUANT_ATACADO, TIPO_DESCONTO, VALOR_DESCONTO,
                         CNPJ, CEST, INF_ADICIONAL, INF_ADICIONAL2, :SITUACAO
                DO
                BEGIN
                    IF (LIDOS >= COALESCE(LIMITE, 20000)) THEN
                    BEGIN
                        -- The bound: the next call continues after the last product read.
                        CODBARRAS = ACHADO;
                        CODIGO = NULL; DESCRICAO = NULL; COD_FABLICANTE = NULL; MARCA = NULL; APLICACAO = NULL;
                        GRUPO = NULL; SUB_GRUP = NULL; UNIDADES = NULL; LOCALIZACAO = NULL; LOCALIZACAO2 = NULL;
                        ESTOQUE = NULL; CUSTO = NULL; MARGELUCRO = NULL; PRECO = NULL; PRECOB = NULL; PRECOC = NULL;
                        PRECOD = NULL; PRECO_PRAZO = NULL; PRECO_PROMOCAO = NULL; PRECO_ATACADO = NULL;
                        QUANT_ATACADO = NULL; TIPO_DESCONTO = NULL; VALOR_DESCONTO = NULL; CNPJ = NULL; CEST = NULL;
                        INF_ADICIONAL = NULL; INF_ADICIONAL2 = NULL;
                        SUSPEND;
                        EXIT;
                    END
                    LIDOS = LIDOS + 1;
                    ACHADO = CODBARRAS;
                    IF (SITUACAO = STATUSE
                        AND ((PARAM2 = '02' AND COD_FABLICANTE LIKE :PARAM)
                          OR (PARAM2 = '03' AND DESCRICAO LIKE :PARAM)
                          OR (PARAM2 = '12' AND DESCRICAO LIKE :PARAM AND APLICACAO LIKE :PARAM3))) THEN
                    BEGIN
                        IF (PALAVRA IS NULL) THEN
                            SUSPEND;
                        ELSE IF (TABELA = 'R') THEN
                        BEGIN
                            IF (NOT EXISTS (SELECT 1 FROM PRODUTOS_REFERENCIAS R WHERE R.CODBARRAS = :CODBARRAS
                                            AND R.PALAVRA STARTING WITH :PALAVRA)) THEN
                                SUSPEND;
                        END
                        ELSE IF (NOT EXISTS (SELECT 1 FROM PRODUTOS_PALAVRAS W WHERE W.CODBARRAS = :CODBARRAS
                                             AND W.PALAVRA STARTING WITH :PALAVRA)) THEN
                            SUSPEND;
                    END
                END
                EXIT;
            END
            IF (PALAVRA IS NULL) THEN
                EXIT;
        END
        ELSE IF (VARRER = 'S') THEN
            EXIT;

        -- A description word that begins a single indexed word: its entries are read in the page's
        -- order from the index that keeps it, and a product is read only when the screen reads its row.
        IF (PALAVRA IS NOT NULL AND TABELA = 'D') THEN
        BEGIN
            SELECT FIRST 1 PALAVRA FROM PRODUTOS_PALAVRAS WHERE PALAVRA STARTING WITH :PALAVRA ORDER BY PALAVRA
            INTO :UNICA;
            SELECT FIRST 1 PALAVRA FROM PRODUTOS_PALAVRAS WHERE PALAVRA STARTING WITH :PALAVRA
            ORDER BY PALAVRA DESC INTO :SEGUINTE;
            IF (SEGUINTE IS DISTINCT FROM UNICA) THEN
                UNICA = NULL;
        END
        IF (UNICA IS NOT NULL) THEN
        BEGIN
        IF (COALESCE(ORDEM, 0) IN (0, 3)) THEN
            FOR SELECT P.CODIGO, P.CODBARRAS, P.DESCRICAO, P.COD_FABLICANTE, P.MARCA, P.APLICACAO, P.GRUPO,
                       P.SUB_GRUP, P.UNIDADES, P.LOCALIZACAO, P.LOCALIZACAO2, P.ESTOQUE, P.CUSTO, P.MARGELUCRO,
                       P.PRECO, P.PRECOB, P.PRECOC, P.PRECOD, P.PRECO_PRAZO, P.PRECO_PROMOCAO, P.PRECO_ATACADO,
                       P.QUANT_ATACADO, P.TIPO_DESCONTO, P.VALOR_DESCONTO, P.CNPJ, P.CEST, P.INF_ADICIONAL,
                       P.INF_ADICIONAL2
                FROM PRODUTOS_PALAVRAS W JOIN PRODUTOS P ON P.CODBARRAS = W.CODBARRAS
                WHERE W.PALAVRA = :UNICA AND W.DESCRICAO LIKE :PARAM AND P.STATUS = :STATUSE
                  AND (:PARAM2 = '03' OR P.APLICACAO LIKE :PARAM3)
                PLAN JOIN (W ORDER IX_PALAVRAS_DESCRICAO, P INDEX (PK_PRODUTOS))
                ORDER BY W.PALAVRA, W.DESCRICAO, W.CODBARRAS
                INTO CODIGO, CODBARRAS, DESCRICAO, COD_FABLICANTE, MARCA, APLICACAO, GRUPO, SUB_GRUP, UNIDADES,
                     LOCALIZACAO, LOCALIZACAO2, ESTOQUE, CUSTO, MARGELUCRO, PRECO, PRECOB, PRECOC, PRECOD,
                     PRECO_PRAZO, PRECO_PROMOCAO, PRECO_ATACADO, QUANT_ATACADO, TIPO_DESCONTO, VALOR_DESCONTO,
                     CNPJ, CEST, INF_ADICIONAL, INF_ADICIONAL2
            DO
                BEGIN
                    IF (CODBARRAS IS DISTINCT FROM ANTERIOR) THEN
                        SUSPEND;
                    ANTERIOR = CODBARRAS;
                END
        ELSE IF (ORDEM = 1) THEN
            FOR SELECT P.CODIGO, P.CODBARRAS, P.DESCRICAO, P.COD_FABLICANTE, P.MARCA, P.APLICACAO, P.GRUPO,
                       P.SUB_GRUP, P.UNIDADES, P.LOCALIZACAO, P.LOCALIZACAO2, P.ESTOQUE, P.CUSTO, P.MARGELUCRO,
                       P.PRECO, P.PRECOB, P.PRECOC, P.PRECOD, P.PRECO_PRAZO, P.PRECO_PROMOCAO, P.PRECO_ATACADO,
                       P.QUANT_ATACADO, P.TIPO_DESCONTO, P.VALOR_DESCONTO, P.CNPJ, P.CEST, P.INF_ADICIONAL,
                       P.INF_ADICIONAL2
                FROM PRODUTOS_PALAVRAS W JOIN PRODUTOS P ON P.CODBARRAS = W.CODBARRAS
                WHERE W.PALAVRA = :UNICA AND W.DESCRICAO LIKE :PARAM AND P.STATUS = :STATUSE
                  AND (:PARAM2 = '03' OR P.APLICACAO LIKE :PARAM3)
                PLAN JOIN (W ORDER IX_PALAVRAS_CODBARRAS_ORDEM, P INDEX (PK_PRODUTOS))
                ORDER BY W.PALAVRA, W.CODBARRAS
                INTO CODIGO, CODBARRAS, DESCRICAO, COD_FABLICANTE, MARCA, APLICACAO, GRUPO, SUB_GRUP, UNIDADES,
                     LOCALIZACAO, LOCALIZACAO2, ESTOQUE, CUSTO, MARGELUCRO, PRECO, PRECOB, PRECOC, PRECOD,
                     PRECO_PRAZO, PRECO_PROMOCAO, PRECO_ATACADO, QUANT_ATACADO, TIPO_DESCONTO, VALOR_DESCONTO,
                     CNPJ, CEST, INF_ADICIONAL, INF_ADICIONAL2
            DO
                BEGIN
                    IF (CODBARRAS IS DISTINCT FROM ANTERIOR) THEN
                        SUSPEND;
                    ANTERIOR = CODBARRAS;
                END
        ELSE IF (ORDEM = 2) THEN
            FOR SELECT P.CODIGO, P.CODBARRAS, P.DESCRICAO, P.COD_FABLICANTE, P.MARCA, P.APLICACAO, P.GRUPO,
                       P.SUB_GRUP, P.UNIDADES, P.LOCALIZACAO, P.LOCALIZACAO2, P.ESTOQUE, P.CUSTO, P.MARGELUCRO,
                       P.PRECO, P.PRECOB, P.PRECOC, P.PRECOD, P.PRECO_PRAZO, P.PRECO_PROMOCAO, P.PRECO_ATACADO,
                       P.QUANT_ATACADO, P.TIPO_DESCONTO, P.VALOR_DESCONTO, P.CNPJ, P.CEST, P.INF_ADICIONAL,
                       P.INF_ADICIONAL2
                FROM PRODUTOS_PALAVRAS W JOIN PRODUTOS P ON P.CODBARRAS = W.CODBARRAS
                WHERE W.PALAVRA = :UNICA AND W.DESCRICAO LIKE :PARAM AND P.STATUS = :STATUSE
                  AND (:PARAM2 = '03' OR P.APLICACAO LIKE :PARAM3)
                PLAN JOIN (W ORDER IX_PALAVRAS_REFERENCIA, P INDEX (PK_PRODUTOS))
                ORDER BY W.PALAVRA, W.COD_FABLICANTE, W.CODBARRAS
                INTO CODIGO, CODBARRAS, DESCRICAO, COD_FABLICANTE, MARCA, APLICACAO, GRUPO, SUB_GRUP, UNIDADES,
                     LOCALIZACAO, LOCALIZACAO2, ESTOQUE, CUSTO, MARGELUCRO, PRECO, PRECOB, PRECOC, PRECOD,
                     PRECO_PRAZO, PRECO_PROMOCAO, PRECO_ATACADO, QUANT_ATACADO, TIPO_DESCONTO, VALOR_DESCONTO,
                     CNPJ, CEST, INF_ADICIONAL, INF_ADICIONAL2
            DO
                BEGIN
                    IF (CODBARRAS IS DISTINCT FROM ANTERIOR) THEN
                        SUSPEND;
                    ANTERIOR = CODBARRAS;
                END
        ELSE IF (ORDEM = 4) THEN
            FOR SELECT P.CODIGO, P.CODBARRAS, P.DESCRICAO, P.COD_FABLICANTE, P.MARCA, P.APLICACAO, P.GRUPO,
                       P.SUB_GRUP, P.UNIDADES, P.LOCALIZACAO, P.LOCALIZACAO2, P.ESTOQUE, P.CUSTO, P.MARGELUCRO,
                       P.PRECO, P.PRECOB, P.PRECOC, P.PRECOD, P.PRECO_PRAZO, P.PRECO_PROMOCAO, P.PRECO_ATACADO,
                       P.QUANT_ATACADO, P.TIPO_DESCONTO, P.VALOR_DESCONTO, P.CNPJ, P.CEST, P.INF_ADICIONAL,
                       P.INF_ADICIONAL2
                FROM PRODUTOS_PALAVRAS W JOIN PRODUTOS P ON P.CODBARRAS = W.CODBARRAS
                WHERE W.PALAVRA = :UNICA AND W.DESCRICAO LIKE :PARAM AND P.STATUS = :STATUSE
                  AND (:PARAM2 = '03' OR P.APLICACAO LIKE :PARAM3)
                PLAN JOIN (W ORDER IX_PALAVRAS_PRECO, P INDEX (PK_PRODUTOS))
                ORDER BY W.PALAVRA, W.PRECO, W.CODBARRAS
                INTO CODIGO, CODBARRAS, DESCRICAO, COD_FABLICANTE, MARCA, APLICACAO, GRUPO, SUB_GRUP, UNIDADES,
                     LOCALIZACAO, LOCALIZACAO2, ESTOQUE, CUSTO, MARGELUCRO, PRECO, PRECOB, PRECOC, PRECOD,
                     PRECO_PRAZO, PRECO_PROMOCAO, PRECO_ATACADO, QUANT_ATACADO, TIPO_DESCONTO, VALOR_DESCONTO,
                     CNPJ, CEST, INF_ADICIONAL, INF_ADICIONAL2
            DO
                BEGIN
                    IF (CODBARRAS IS DISTINCT FROM ANTERIOR) THEN
                        SUSPEND;
                    ANTERIOR = CODBARRAS;
                END
        ELSE IF (ORDEM = 5) THEN
            FOR SELECT P.CODIGO, P.CODBARRAS, P.DESCRICAO, P.COD_FABLICANTE, P.MARCA, P.APLICACAO, P.GRUPO,
                       P.SUB_GRUP, P.UNIDADES, P.LOCALIZACAO, P.LOCALIZACAO2, P.ESTOQUE, P.CUSTO, P.MARGELUCRO,
                       P.PRECO, P.PRECOB, P.PRECOC, P.PRECOD, P.PRECO_PRAZO, P.PRECO_PROMOCAO, P.PRECO_ATACADO,
                       P.QUANT_ATACADO, P.TIPO_DESCONTO, P.VALOR_DESCONTO, P.CNPJ, P.CEST, P.INF_ADICIONAL,
                       P.INF_ADICIONAL2
                FROM PRODUTOS_PALAVRAS W JOIN PRODUTOS P ON P.CODBARRAS = W.CODBARRAS
                WHERE W.PALAVRA = :UNICA AND W.DESCRICAO LIKE :PARAM AND P.STATUS = :STATUSE
                  AND (:PARAM2 = '03' OR P.APLICACAO LIKE :PARAM3)
                PLAN JOIN (W ORDER IX_PALAVRAS_PRECOB, P INDEX (PK_PRODUTOS))
                ORDER BY W.PALAVRA, W.PRECOB, W.CODBARRAS
                INTO CODIGO, CODBARRAS, DESCRICAO, COD_FABLICANTE, MARCA, APLICACAO, GRUPO, SUB_GRUP, UNIDADES,
                     LOCALIZACAO, LOCALIZACAO2, ESTOQUE, CUSTO, MARGELUCRO, PRECO, PRECOB, PRECOC, PRECOD,
                     PRECO_PRAZO, PRECO_PROMOCAO, PRECO_ATACADO, QUANT_ATACADO, TIPO_DESCONTO, VALOR_DESCONTO,
                     CNPJ, CEST, INF_ADICIONAL, INF_ADICIONAL2
            DO
                BEGIN
                    IF (CODBARRAS IS DISTINCT FROM ANTERIOR) THEN
                        SUSPEND;
                    ANTERIOR = CODBARRAS;
                END
        ELSE IF (ORDEM = 6) THEN
            FOR SELECT P.CODIGO, P.CODBARRAS, P.DESCRICAO, P.COD_FABLICANTE, P.MARCA, P.APLICACAO, P.GRUPO,
                       P.SUB_GRUP, P.UNIDADES, P.LOCALIZACAO, P.LOCALIZACAO2, P.ESTOQUE, P.CUSTO, P.MARGELUCRO,
                       P.PRECO, P.PRECOB, P.PRECOC, P.PRECOD, P.PRECO_PRAZO, P.PRECO_PROMOCAO, P.PRECO_ATACADO,
                       P.QUANT_ATACADO, P.TIPO_DESCONTO, P.VALOR_DESCONTO, P.CNPJ, P.CEST, P.INF_ADICIONAL,
                       P.INF_ADICIONAL2
                FROM PRODUTOS_PALAVRAS W JOIN PRODUTOS P ON P.CODBARRAS = W.CODBARRAS
                WHERE W.PALAVRA = :UNICA AND W.DESCRICAO LIKE :PARAM AND P.STATUS = :STATUSE
                  AND (:PARAM2 = '03' OR P.APLICACAO LIKE :PARAM3)
                PLAN JOIN (W ORDER IX_PALAVRAS_PRECOC, P INDEX (PK_PRODUTOS))
                ORDER BY W.PALAVRA, W.PRECOC, W.CODBARRAS
                INTO CODIGO, CODBARRAS, DESCRICAO, COD_FABLICANTE, MARCA, APLICACAO, GRUPO, SUB_GRUP, UNIDADES,
                     LOCALIZACAO, LOCALIZACAO2, ESTOQUE, CUSTO, MARGELUCRO, PRECO, PRECOB, PRECOC, PRECOD,
                     PRECO_PRAZO, PRECO_PROMOCAO, PRECO_ATACADO, QUANT_ATACADO, TIPO_DESCONTO, VALOR_DESCONTO,
                     CNPJ, CEST, INF_ADICIONAL, INF_ADICIONAL2
            DO
                BEGIN
                    IF (CODBARRAS IS DISTINCT FROM ANTERIOR) THEN
                        SUSPEND;
                    ANTERIOR = CODBARRAS;
                END
        ELSE IF (ORDEM = 7) THEN
            FOR SELECT P.CODIGO, P.CODBARRAS, P.DESCRICAO, P.COD_FABLICANTE, P.MARCA, P.APLICACAO, P.GRUPO,
                       P.SUB_GRUP, P.UNIDADES, P.LOCALIZACAO, P.LOCALIZACAO2, P.ESTOQUE, P.CUSTO, P.MARGELUCRO,
                       P.PRECO, P.PRECOB, P.PRECOC, P.PRECOD, P.PRECO_PRAZO, P.PRECO_PROMOCAO, P.PRECO_ATACADO,
                       P.QUANT_ATACADO, P.TIPO_DESCONTO, P.VALOR_DESCONTO, P.CNPJ, P.CEST, P.INF_ADICIONAL,
                       P.INF_ADICIONAL2
                FROM PRODUTOS_PALAVRAS W JOIN PRODUTOS P ON P.CODBARRAS = W.CODBARRAS
                WHERE W.PALAVRA = :UNICA AND W.DESCRICAO LIKE :PARAM AND P.STATUS = :STATUSE
                  AND (:PARAM2 = '03' OR P.APLICACAO LIKE :PARAM3)
                PLAN JOIN (W ORDER IX_PALAVRAS_ESTOQUE, P INDEX (PK_PRODUTOS))
                ORDER BY W.PALAVRA, W.ESTOQUE, W.CODBARRAS
                INTO CODIGO, CODBARRAS, DESCRICAO, COD_FABLICANTE, MARCA, APLICACAO, GRUPO, SUB_GRUP, UNIDADES,
                     LOCALIZACAO, LOCALIZACAO2, ESTOQUE, CUSTO, MARGELUCRO, PRECO, PRECOB, PRECOC, PRECOD,
                     PRECO_PRAZO, PRECO_PROMOCAO, PRECO_ATACADO, QUANT_ATACADO, TIPO_DESCONTO, VALOR_DESCONTO,
                     CNPJ, CEST, INF_ADICIONAL, INF_ADICIONAL2
            DO
                BEGIN
                    IF (CODBARRAS IS DISTINCT FROM ANTERIOR) THEN
                        SUSPEND;
                    ANTERIOR = CODBARRAS;
                END
            EXIT;
        END
        -- A text that begins several words with 2,000 entries or more among them, in a column's order:
        -- their products are common enough that reading the register in that order finds a page soon
        -- (the description order is left out: the words a text begins often begin the descriptions too,
        -- and then their products are one stretch of that order, far from its start). Fewer are sorted.
        IF (PALAVRA IS NOT NULL AND TABELA = 'D' AND ORDEM_SQL IS NOT NULL AND ORDEM <> 3) THEN
            SELECT COUNT(*) FROM (SELECT FIRST 2000 1 AS X FROM PRODUTOS_PALAVRAS WHERE PALAVRA STARTING WITH :PALAVRA)
            INTO :LIDOS;
        IF (LIDOS >= 2000) THEN
        BEGIN
            IF (ORDEM = 1) THEN
                FOR SELECT P.CODIGO, P.CODBARRAS, P.DESCRICAO, P.COD_FABLICANTE, P.MARCA, P.APLICACAO, P.GRUPO,
                           P.SUB_GRUP, P.UNIDADES, P.LOCALIZACAO, P.LOCALIZACAO2, P.ESTOQUE, P.CUSTO,
                           P.MARGELUCRO, P.PRECO, P.PRECOB, P.PRECOC, P.PRECOD, P.PRECO_PRAZO,
                           P.PRECO_PROMOCAO, P.PRECO_ATACADO, P.QUANT_ATACADO, P.TIPO_DESCONTO,
                           P.VALOR_DESCONTO, P.CNPJ, P.CEST, P.INF_ADICIONAL, P.INF_ADICIONAL2
                    FROM PRODUTOS P
                    WHERE P.DESCRICAO LIKE :PARAM AND P.STATUS = :STATUSE AND (:PARAM2 = '03' OR P.APLICACAO LIKE :PARAM3)
                      AND EXISTS (SELECT 1 FROM PRODUTOS_PALAVRAS W WHERE W.CODBARRAS = P.CODBARRAS
                                  AND W.PALAVRA STARTING WITH :PALAVRA
                                  PLAN (W INDEX (IX_PRODUTOS_PALAVRAS_CODBARRAS)))
                    PLAN (P ORDER PK_PRODUTOS)
                    ORDER BY P.CODBARRAS
                    INTO CODIGO, CODBARRAS, DESCRICAO, COD_FABLICANTE, MARCA, APLICACAO, GRUPO, SUB_GRUP,
                         UNIDADES, LOCALIZACAO, LOCALIZACAO2, ESTOQUE, CUSTO, MARGELUCRO, PRECO, PRECOB,
                         PRECOC, PRECOD, PRECO_PRAZO, PRECO_PROMOCAO, PRECO_ATACADO, QUANT_ATACADO,
                         TIPO_DESCONTO, VALOR_DESCONTO, CNPJ, CEST, INF_ADICIONAL, INF_ADICIONAL2
                DO
                    SUSPEND;
            ELSE IF (ORDEM = 2) THEN
                FOR SELECT P.CODIGO, P.CODBARRAS, P.DESCRICAO, P.COD_FABLICANTE, P.MARCA, P.APLICACAO, P.GRUPO,
                           P.SUB_GRUP, P.UNIDADES, P.LOCALIZACAO, P.LOCALIZACAO2, P.ESTOQUE, P.CUSTO,
                           P.MARGELUCRO, P.PRECO, P.PRECOB, P.PRECOC, P.PRECOD, P.PRECO_PRAZO,
                           P.PRECO_PROMOCAO, P.PRECO_ATACADO, P.QUANT_ATACADO, P.TIPO_DESCONTO,
                           P.VALOR_DESCONTO, P.CNPJ, P.CEST, P.INF_ADICIONAL, P.INF_ADICIONAL2
                    FROM PRODUTOS P
                    WHERE P.DESCRICAO LIKE :PARAM AND P.STATUS = :STATUSE AND (:PARAM2 = '03' OR P.APLICACAO LIKE :PARAM3)
                      AND EXISTS (SELECT 1 FROM PRODUTOS_PALAVRAS W WHERE W.CODBARRAS = P.CODBARRAS
                                  AND W.PALAVRA STARTING WITH :PALAVRA
                                  PLAN (W INDEX (IX_PRODUTOS_PALAVRAS_CODBARRAS)))
                    PLAN (P ORDER IX_PRODUTOS_REFERENCIA_ORDEM)
                    ORDER BY P.COD_FABLICANTE, P.CODBARRAS
                    INTO CODIGO, CODBARRAS, DESCRICAO, COD_FABLICANTE, MARCA, APLICACAO, GRUPO, SUB_GRUP,
                         UNIDADES, LOCALIZACAO, LOCALIZACAO2, ESTOQUE, CUSTO, MARGELUCRO, PRECO, PRECOB,
                         PRECOC, PRECOD, PRECO_PRAZO, PRECO_PROMOCAO, PRECO_ATACADO, QUANT_ATACADO,
                         TIPO_DESCONTO, VALOR_DESCONTO, CNPJ, CEST, INF_ADICIONAL, INF_ADICIONAL2
                DO
                    SUSPEND;
            ELSE IF (ORDEM = 4) THEN
                FOR SELECT P.CODIGO, P.CODBARRAS, P.DESCRICAO, P.COD_FABLICANTE, P.MARCA, P.APLICACAO, P.GRUPO,
                           P.SUB_GRUP, P.UNIDADES, P.LOCALIZACAO, P.LOCALIZACAO2, P.ESTOQUE, P.CUSTO,
                           P.MARGELUCRO, P.PRECO, P.PRECOB, P.PRECOC, P.PRECOD, P.PRECO_PRAZO,
                           P.PRECO_PROMOCAO, P.PRECO_ATACADO, P.QUANT_ATACADO, P.TIPO_DESCONTO,
                           P.VALOR_DESCONTO, P.CNPJ, P.CEST, P.INF_ADICIONAL, P.INF_ADICIONAL2
                    FROM PRODUTOS P
                    WHERE P.DESCRICAO LIKE :PARAM AND P.STATUS = :STATUSE AND (:PARAM2 = '03' OR P.APLICACAO LIKE :PARAM3)
                      AND EXISTS (SELECT 1 FROM PRODUTOS_PALAVRAS W WHERE W.CODBARRAS = P.CODBARRAS
                                  AND W.PALAVRA STARTING WITH :PALAVRA
                                  PLAN (W INDEX (IX_PRODUTOS_PALAVRAS_CODBARRAS)))
                    PLAN (P ORDER IX_PRODUTOS_PRECO_ORDEM)
                    ORDER BY P.PRECO, P.CODBARRAS
                    INTO CODIGO, CODBARRAS, DESCRICAO, COD_FABLICANTE, MARCA, APLICACAO, GRUPO, SUB_GRUP,
                         UNIDADES, LOCALIZACAO, LOCALIZACAO2, ESTOQUE, CUSTO, MARGELUCRO, PRECO, PRECOB,
                         PRECOC, PRECOD, PRECO_PRAZO, PRECO_PROMOCAO, PRECO_ATACADO, QUANT_ATACADO,
                         TIPO_DESCONTO, VALOR_DESCONTO, CNPJ, CEST, INF_ADICIONAL, INF_ADICIONAL2
                DO
                    SUSPEND;
            ELSE IF (ORDEM = 5) THEN
                FOR SELECT P.CODIGO, P.CODBARRAS, P.DESCRICAO, P.COD_FABLICANTE, P.MARCA, P.APLICACAO, P.GRUPO,
                           P.SUB_GRUP, P.UNIDADES, P.LOCALIZACAO, P.LOCALIZACAO2, P.ESTOQUE, P.CUSTO,
                           P.MARGELUCRO, P.PRECO, P.PRECOB, P.PRECOC, P.PRECOD, P.PRECO_PRAZO,
                           P.PRECO_PROMOCAO, P.PRECO_ATACADO, P.QUANT_ATACADO, P.TIPO_DESCONTO,
                           P.VALOR_DESCONTO, P.CNPJ, P.CEST, P.INF_ADICIONAL, P.INF_ADICIONAL2
                    FROM PRODUTOS P
                    WHERE P.DESCRICAO LIKE :PARAM AND P.STATUS = :STATUSE AND (:PARAM2 = '03' OR P.APLICACAO LIKE :PARAM3)
                      AND EXISTS (SELECT 1 FROM PRODUTOS_PALAVRAS W WHERE W.CODBARRAS = P.CODBARRAS
                                  AND W.PALAVRA STARTING WITH :PALAVRA
                                  PLAN (W INDEX (IX_PRODUTOS_PALAVRAS_CODBARRAS)))
                    PLAN (P ORDER IX_PRODUTOS_PRECOB_ORDEM)
                    ORDER BY P.PRECOB, P.CODBARRAS
                    INTO CODIGO, CODBARRAS, DESCRICAO, COD_FABLICANTE, MARCA, APLICACAO, GRUPO, SUB_GRUP,
                         UNIDADES, LOCALIZACAO, LOCALIZACAO2, ESTOQUE, CUSTO, MARGELUCRO, PRECO, PRECOB,
                         PRECOC, PRECOD, PRECO_PRAZO, PRECO_PROMOCAO, PRECO_ATACADO, QUANT_ATACADO,
                         TIPO_DESCONTO, VALOR_DESCONTO, CNPJ, CEST, INF_ADICIONAL, INF_ADICIONAL2
                DO
                    SUSPEND;
            ELSE IF (ORDEM = 6) THEN
                FOR SELECT P.CODIGO, P.CODBARRAS, P.DESCRICAO, P.COD_FABLICANTE, P.MARCA, P.APLICACAO, P.GRUPO,
                           P.SUB_GRUP, P.UNIDADES, P.LOCALIZACAO, P.LOCALIZACAO2, P.ESTOQUE, P.CUSTO,
                           P.MARGELUCRO, P.PRECO, P.PRECOB, P.PRECOC, P.PRECOD, P.PRECO_PRAZO,
                           P.PRECO_PROMOCAO, P.PRECO_ATACADO, P.QUANT_ATACADO, P.TIPO_DESCONTO,
                           P.VALOR_DESCONTO, P.CNPJ, P.CEST, P.INF_ADICIONAL, P.INF_ADICIONAL2
                    FROM PRODUTOS P
                    WHERE P.DESCRICAO LIKE :PARAM AND P.STATUS = :STATUSE AND (:PARAM2 = '03' OR P.APLICACAO LIKE :PARAM3)
                      AND EXISTS (SELECT 1 FROM PRODUTOS_PALAVRAS W WHERE W.CODBARRAS = P.CODBARRAS
                                  AND W.PALAVRA STARTING WITH :PALAVRA
                                  PLAN (W INDEX (IX_PRODUTOS_PALAVRAS_CODBARRAS)))
                    PLAN (P ORDER IX_PRODUTOS_PRECOC_ORDEM)
                    ORDER BY P.PRECOC, P.CODBARRAS
                    INTO CODIGO, CODBARRAS, DESCRICAO, COD_FABLICANTE, MARCA, APLICACAO, GRUPO, SUB_GRUP,
                         UNIDADES, LOCALIZACAO, LOCALIZACAO2, ESTOQUE, CUSTO, MARGELUCRO, PRECO, PRECOB,
                         PRECOC, PRECOD, PRECO_PRAZO, PRECO_PROMOCAO, PRECO_ATACADO, QUANT_ATACADO,
                         TIPO_DESCONTO, VALOR_DESCONTO, CNPJ, CEST, INF_ADICIONAL, INF_ADICIONAL2
                DO
                    SUSPEND;
            ELSE IF (ORDEM = 7) THEN
                FOR SELECT P.CODIGO, P.CODBARRAS, P.DESCRICAO, P.COD_FABLICANTE, P.MARCA, P.APLICACAO, P.GRUPO,
                           P.SUB_GRUP, P.UNIDADES, P.LOCALIZACAO, P.LOCALIZACAO2, P.ESTOQUE, P.CUSTO,
                           P.MARGELUCRO, P.PRECO, P.PRECOB, P.PRECOC, P.PRECOD, P.PRECO_PRAZO,
                           P.PRECO_PROMOCAO, P.PRECO_ATACADO, P.QUANT_ATACADO, P.TIPO_DESCONTO,
                           P.VALOR_DESCONTO, P.CNPJ, P.CEST, P.INF_ADICIONAL, P.INF_ADICIONAL2
                    FROM PRODUTOS P
                    WHERE P.DESCRICAO LIKE :PARAM AND P.STATUS = :STATUSE AND (:PARAM2 = '03' OR P.APLICACAO LIKE :PARAM3)
                      AND EXISTS (SELECT 1 FROM PRODUTOS_PALAVRAS W WHERE W.CODBARRAS = P.CODBARRAS
                                  AND W.PALAVRA STARTING WITH :PALAVRA
                                  PLAN (W INDEX (IX_PRODUTOS_PALAVRAS_CODBARRAS)))
                    PLAN (P ORDER IX_PRODUTOS_ESTOQUE_ORDEM)
                    ORDER BY P.ESTOQUE, P.CODBARRAS
                    INTO CODIGO, CODBARRAS, DESCRICAO, COD_FABLICANTE, MARCA, APLICACAO, GRUPO, SUB_GRUP,
                         UNIDADES, LOCALIZACAO, LOCALIZACAO2, ESTOQUE, CUSTO, MARGELUCRO, PRECO, PRECOB,
                         PRECOC, PRECOD, PRECO_PRAZO, PRECO_PROMOCAO, PRECO_ATACADO, QUANT_ATACADO,
                         TIPO_DESCONTO, VALOR_DESCONTO, CNPJ, CEST, INF_ADICIONAL, INF_ADICIONAL2
                DO
                    SUSPEND;
            EXIT;
        END

        -- The usual description prefixes, typed at every search.
        IF (PREFIXO IS NOT NULL AND PARAM2 IN ('03', '12') AND ORDEM_SQL IS NULL) THEN
        BEGIN
            FOR SELECT P.CODIGO, P.CODBARRAS, P.DESCRICAO, P.COD_FABLICANTE, P.MARCA, P.APLICACAO, P.GRUPO,
                       P.SUB_GRUP, P.UNIDADES, P.LOCALIZACAO, P.LOCALIZACAO2, P.ESTOQUE, P.CUSTO, P.MARGELUCRO,
                       P.PRECO, P.PRECOB, P.PRECOC, P.PRECOD, P.PRECO_PRAZO, P.PRECO_PROMOCAO, P.PRECO_ATACADO,
                       P.QUANT_ATACADO, P.TIPO_DESCONTO, P.VALOR_DESCONTO, P.CNPJ, P.CEST, P.INF_ADICIONAL,
                       P.INF_ADICIONAL2
                FROM PRODUTOS P
                WHERE P.DESCRICAO STARTING WITH :PREFIXO AND P.STATUS = :STATUSE
                  AND (:PARAM2 = '03' OR P.APLICACAO LIKE :PARAM3)
                ORDER BY P.DESCRICAO
                INTO CODIGO, CODBARRAS, DESCRICAO, COD_FABLICANTE, MARCA, APLICACAO, GRUPO, SUB_GRUP, UNIDADES,
                     LOCALIZACAO, LOCALIZACAO2, ESTOQUE, CUSTO, MARGELUCRO, PRECO, PRECOB, PRECOC, PRECOD,
                     PRECO_PRAZO, PRECO_PROMOCAO, PRECO_ATACADO, QUANT_ATACADO, TIPO_DESCONTO, VALOR_DESCONTO,
                     CNPJ, CEST, INF_ADICIONAL, INF_ADICIONAL2
            DO
                SUSPEND;
            EXIT;
        END
        -- A description word that begins several indexed words, in the description order: the matches
        -- are sorted inside the word table.
        IF (PALAVRA IS NOT NULL AND TABELA = 'D' AND ORDEM_SQL IS NULL) THEN
        BEGIN
            FOR SELECT DISTINCT W.DESCRICAO, W.CODBARRAS
                FROM PRODUTOS_PALAVRAS W
                WHERE W.PALAVRA STARTING WITH :PALAVRA AND W.DESCRICAO LIKE :PARAM
                ORDER BY W.DESCRICAO, W.CODBARRAS
                INTO :MEIO, :ACHADO
            DO
                FOR SELECT CODIGO, CODBARRAS, DESCRICAO, COD_FABLICANTE, MARCA, APLICACAO, GRUPO, SUB_GRUP, UNIDADES,
                           LOCALIZACAO, LOCALIZACAO2, ESTOQUE, CUSTO, MARGELUCRO, PRECO, PRECOB, PRECOC, PRECOD,
                           PRECO_PRAZO, PRECO_PROMOCAO, PRECO_ATACADO, QUANT_ATACADO, TIPO_DESCONTO, VALOR_DESCONTO,
                           CNPJ, CEST, INF_ADICIONAL, INF_ADICIONAL2
                    FROM PRODUTOS
                    WHERE CODBARRAS = :ACHADO AND STATUS = :STATUSE
                      AND (:PARAM2 = '03' OR APLICACAO LIKE :PARAM3)
                    INTO CODIGO, CODBARRAS, DESCRICAO, COD_FABLICANTE, MARCA, APLICACAO, GRUPO, SUB_GRUP, UNIDADES,
                         LOCALIZACAO, LOCALIZACAO2, ESTOQUE, CUSTO, MARGELUCRO, PRECO, PRECOB, PRECOC, PRECOD,
                         PRECO_PRAZO, PRECO_PROMOCAO, PRECO_ATACADO, QUANT_ATACADO, TIPO_DESCONTO, VALOR_DESCONTO,
                         CNPJ, CEST, INF_ADICIONAL, INF_ADICIONAL2
                DO
                    SUSPEND;
            EXIT;
        END

        -- A reference word in the description order.
        IF (PALAVRA IS NOT NULL AND TABELA = 'R' AND ORDEM_SQL IS NULL) THEN
        BEGIN
            FOR SELECT P.CODIGO, P.CODBARRAS, P.DESCRICAO, P.COD_FABLICANTE, P.MARCA, P.APLICACAO, P.GRUPO, P.SUB_GRUP,
                       P.UNIDADES, P.LOCALIZACAO, P.LOCALIZACAO2, P.ESTOQUE, P.CUSTO, P.MARGELUCRO, P.PRECO, P.PRECOB,
                       P.PRECOC, P.PRECOD, P.PRECO_PRAZO, P.PRECO_PROMOCAO, P.PRECO_ATACADO, P.QUANT_ATACADO,
                       P.TIPO_DESCONTO, P.VALOR_DESCONTO, P.CNPJ, P.CEST, P.INF_ADICIONAL, P.INF_ADICIONAL2
                FROM (SELECT DISTINCT R.CODBARRAS FROM PRODUTOS_REFERENCIAS R WHERE R.PALAVRA STARTING WITH :PALAVRA) R
                JOIN PRODUTOS P ON P.CODBARRAS = R.CODBARRAS
                WHERE P.COD_FABLICANTE LIKE :PARAM AND P.STATUS = :STATUSE
                ORDER BY P.DESCRICAO, P.CODBARRAS
                INTO CODIGO, CODBARRAS, DESCRICAO, COD_FABLICANTE, MARCA, APLICACAO, GRUPO, SUB_GRUP, UNIDADES,
                     LOCALIZACAO, LOCALIZACAO2, ESTOQUE, CUSTO, MARGELUCRO, PRECO, PRECOB, PRECOC, PRECOD,
                     PRECO_PRAZO, PRECO_PROMOCAO, PRECO_ATACADO, QUANT_ATACADO, TIPO_DESCONTO, VALOR_DESCONTO, CNPJ,
                     CEST, INF_ADICIONAL, INF_ADICIONAL2
            DO
                SUSPEND;
            EXIT;
        END

        -- The other keys in their own order.
        IF (PALAVRA IS NULL AND ORDEM_SQL IS NULL) THEN
        BEGIN
            IF (PREFIXO IS NOT NULL AND PARAM2 = '02') THEN
            FOR SELECT P.CODIGO, P.CODBARRAS, P.DESCRICAO, P.COD_FABLICANTE, P.MARCA, P.APLICACAO, P.GRUPO,
                       P.SUB_GRUP, P.UNIDADES, P.LOCALIZACAO, P.LOCALIZACAO2, P.ESTOQUE, P.CUSTO, P.MARGELUCRO,
                       P.PRECO, P.PRECOB, P.PRECOC, P.PRECOD, P.PRECO_PRAZO, P.PRECO_PROMOCAO, P.PRECO_ATACADO,
                       P.QUANT_ATACADO, P.TIPO_DESCONTO, P.VALOR_DESCONTO, P.CNPJ, P.CEST, P.INF_ADICIONAL,
                       P.INF_ADICIONAL2
                FROM PRODUTOS P
                WHERE P.COD_FABLICANTE STARTING WITH :PREFIXO AND P.STATUS = :STATUSE
                PLAN SORT (P INDEX (IX_PRODUTOS_COD_FABLICANTE))
                ORDER BY P.DESCRICAO, P.CODBARRAS
                INTO CODIGO, CODBARRAS, DESCRICAO, COD_FABLICANTE, MARCA, APLICACAO, GRUPO, SUB_GRUP, UNIDADES,
                     LOCALIZACAO, LOCALIZACAO2, ESTOQUE, CUSTO, MARGELUCRO, PRECO, PRECOB, PRECOC, PRECOD,
                     PRECO_PRAZO, PRECO_PROMOCAO, PRECO_ATACADO, QUANT_ATACADO, TIPO_DESCONTO, VALOR_DESCONTO,
                     CNPJ, CEST, INF_ADICIONAL, INF_ADICIONAL2
            DO
                SUSPEND;
            ELSE IF (PREFIXO IS NOT NULL AND PARAM2 = '04') THEN
            FOR SELECT P.CODIGO, P.CODBARRAS, P.DESCRICAO, P.COD_FABLICANTE, P.MARCA, P.APLICACAO, P.GRUPO,
                       P.SUB_GRUP, P.UNIDADES, P.LOCALIZACAO, P.LOCALIZACAO2, P.ESTOQUE, P.CUSTO, P.MARGELUCRO,
                       P.PRECO, P.PRECOB, P.PRECOC, P.PRECOD, P.PRECO_PRAZO, P.PRECO_PROMOCAO, P.PRECO_ATACADO,
                       P.QUANT_ATACADO, P.TIPO_DESCONTO, P.VALOR_DESCONTO, P.CNPJ, P.CEST, P.INF_ADICIONAL,
                       P.INF_ADICIONAL2
                FROM PRODUTOS P
                WHERE P.MARCA STARTING WITH :PREFIXO AND P.STATUS = :STATUSE
                PLAN (P ORDER IX_PRODUTOS_MARCA)
                ORDER BY P.MARCA
                INTO CODIGO, CODBARRAS, DESCRICAO, COD_FABLICANTE, MARCA, APLICACAO, GRUPO, SUB_GRUP, UNIDADES,
                     LOCALIZACAO, LOCALIZACAO2, ESTOQUE, CUSTO, MARGELUCRO, PRECO, PRECOB, PRECOC, PRECOD,
                     PRECO_PRAZO, PRECO_PROMOCAO, PRECO_ATACADO, QUANT_ATACADO, TIPO_DESCONTO, VALOR_DESCONTO,
                     CNPJ, CEST, INF_ADICIONAL, INF_ADICIONAL2
            DO
                SUSPEND;
            ELSE IF (PREFIXO IS NOT NULL AND PARAM2 = '05') THEN
            FOR SELECT P.CODIGO, P.CODBARRAS, P.DESCRICAO, P.COD_FABLICANTE, P.MARCA, P.APLICACAO, P.GRUPO,
                       P.SUB_GRUP, P.UNIDADES, P.LOCALIZACAO, P.LOCALIZACAO2, P.ESTOQUE, P.CUSTO, P.MARGELUCRO,
                       P.PRECO, P.PRECOB, P.PRECOC, P.PRECOD, P.PRECO_PRAZO, P.PRECO_PROMOCAO, P.PRECO_ATACADO,
                       P.QUANT_ATACADO, P.TIPO_DESCONTO, P.VALOR_DESCONTO, P.CNPJ, P.CEST, P.INF_ADICIONAL,
                       P.INF_ADICIONAL2
                FROM PRODUTOS P
                WHERE P.LOCALIZACAO STARTING WITH :PREFIXO AND P.STATUS = :STATUSE
                PLAN (P ORDER IX_PRODUTOS_LOCALIZACAO)
                ORDER BY P.LOCALIZACAO
                INTO CODIGO, CODBARRAS, DESCRICAO, COD_FABLICANTE, MARCA, APLICACAO, GRUPO, SUB_GRUP, UNIDADES,
                     LOCALIZACAO, LOCALIZACAO2, ESTOQUE, CUSTO, MARGELUCRO, PRECO, PRECOB, PRECOC, PRECOD,
                     PRECO_PRAZO, PRECO_PROMOCAO, PRECO_ATACADO, QUANT_ATACADO, TIPO_DESCONTO, VALOR_DESCONTO,
                     CNPJ, CEST, INF_ADICIONAL, INF_ADICIONAL2
            DO
                SUSPEND;
            ELSE IF (PARAM2 = '04') THEN
            FOR SELECT P.CODIGO, P.CODBARRAS, P.DESCRICAO, P.COD_FABLICANTE, P.MARCA, P.APLICACAO, P.GRUPO,
                       P.SUB_GRUP, P.UNIDADES, P.LOCALIZACAO, P.LOCALIZACAO2, P.ESTOQUE, P.CUSTO, P.MARGELUCRO,
                       P.PRECO, P.PRECOB, P.PRECOC, P.PRECOD, P.PRECO_PRAZO, P.PRECO_PROMOCAO, P.PRECO_ATACADO,
                       P.QUANT_ATACADO, P.TIPO_DESCONTO, P.VALOR_DESCONTO, P.CNPJ, P.CEST, P.INF_ADICIONAL,
                       P.INF_ADICIONAL2
                FROM PRODUTOS P
                WHERE P.MARCA LIKE :PARAM AND P.STATUS = :STATUSE
                PLAN (P ORDER IX_PRODUTOS_MARCA)
                ORDER BY P.MARCA
                INTO CODIGO, CODBARRAS, DESCRICAO, COD_FABLICANTE, MARCA, APLICACAO, GRUPO, SUB_GRUP, UNIDADES,
                     LOCALIZACAO, LOCALIZACAO2, ESTOQUE, CUSTO, MARGELUCRO, PRECO, PRECOB, PRECOC, PRECOD,
                     PRECO_PRAZO, PRECO_PROMOCAO, PRECO_ATACADO, QUANT_ATACADO, TIPO_DESCONTO, VALOR_DESCONTO,
                     CNPJ, CEST, INF_ADICIONAL, INF_ADICIONAL2
            DO
                SUSPEND;
            ELSE IF (PARAM2 = '05') THEN
            FOR SELECT P.CODIGO, P.CODBARRAS, P.DESCRICAO, P.COD_FABLICANTE, P.MARCA, P.APLICACAO, P.GRUPO,
                       P.SUB_GRUP, P.UNIDADES, P.LOCALIZACAO, P.LOCALIZACAO2, P.ESTOQUE, P.CUSTO, P.MARGELUCRO,
                       P.PRECO, P.PRECOB, P.PRECOC, P.PRECOD, P.PRECO_PRAZO, P.PRECO_PROMOCAO, P.PRECO_ATACADO,
                       P.QUANT_ATACADO, P.TIPO_DESCONTO, P.VALOR_DESCONTO, P.CNPJ, P.CEST, P.INF_ADICIONAL,
                       P.INF_ADICIONAL2
                FROM PRODUTOS P
                WHERE P.LOCALIZACAO LIKE :PARAM AND P.STATUS = :STATUSE
                PLAN (P ORDER IX_PRODUTOS_LOCALIZACAO)
                ORDER BY P.LOCALIZACAO
                INTO CODIGO, CODBARRAS, DESCRICAO, COD_FABLICANTE, MARCA, APLICACAO, GRUPO, SUB_GRUP, UNIDADES,
                     LOCALIZACAO, LOCALIZACAO2, ESTOQUE, CUSTO, MARGELUCRO, PRECO, PRECOB, PRECOC, PRECOD,
                     PRECO_PRAZO, PRECO_PROMOCAO, PRECO_ATACADO, QUANT_ATACADO, TIPO_DESCONTO, VALOR_DESCONTO,
                     CNPJ, CEST, INF_ADICIONAL, INF_ADICIONAL2
            DO
                SUSPEND;
            ELSE
        FOR SELECT P.CODIGO, P.CODBARRAS, P.DESCRICAO, P.COD_FABLICANTE, P.MARCA, P.APLICACAO, P.GRUPO,
                   P.SUB_GRUP, P.UNIDADES, P.LOCALIZACAO, P.LOCALIZACAO2, P.ESTOQUE, P.CUSTO, P.MARGELUCRO,
                   P.PRECO, P.PRECOB, P.PRECOC, P.PRECOD, P.PRECO_PRAZO, P.PRECO_PROMOCAO, P.PRECO_ATACADO,
                   P.QUANT_ATACADO, P.TIPO_DESCONTO, P.VALOR_DESCONTO, P.CNPJ, P.CEST, P.INF_ADICIONAL,
                   P.INF_ADICIONAL2
            FROM PRODUTOS P
            WHERE DECODE(:PARAM2, '02', P.COD_FABLICANTE, '07', P.APLICACAO, '08', P.INF_ADICIONAL,
                             '13', P.INF_ADICIONAL2, P.DESCRICAO) LIKE :PARAM
                  AND P.STATUS = :STATUSE AND (:PARAM2 <> '12' OR P.APLICACAO LIKE :PARAM3)
            PLAN (P ORDER IX_PRODUTOS_DESCRICAO)
            ORDER BY P.DESCRICAO
            INTO CODIGO, CODBARRAS, DESCRICAO, COD_FABLICANTE, MARCA, APLICACAO, GRUPO, SUB_GRUP, UNIDADES,
                 LOCALIZACAO, LOCALIZACAO2, ESTOQUE, CUSTO, MARGELUCRO, PRECO, PRECOB, PRECOC, PRECOD,
                 PRECO_PRAZO, PRECO_PROMOCAO, PRECO_ATACADO, QUANT_ATACADO, TIPO_DESCONTO, VALOR_DESCONTO,
                 CNPJ, CEST, INF_ADICIONAL, INF_ADICIONAL2
        DO
            SUSPEND;
            EXIT;
        END

        IF (PALAVRA IS NOT NULL) THEN
        BEGIN
            -- Through the word table, in the column's order: the products the word gives, each once.
            CHAVE = PARAM;
            IF (TABELA = 'R') THEN
                SQL = 'FROM (SELECT DISTINCT R.CODBARRAS FROM PRODUTOS_REFERENCIAS R
                       WHERE R.PALAVRA STARTING WITH :W) R JOIN PRODUTOS P ON P.CODBARRAS = R.CODBARRAS
                       WHERE P.COD_FABLICANTE LIKE :P AND P.STATUS = :S ORDER BY P.DESCRICAO';
            ELSE
                SQL = 'FROM (SELECT DISTINCT W.CODBARRAS FROM PRODUTOS_PALAVRAS W
                       WHERE W.PALAVRA STARTING WITH :W) W JOIN PRODUTOS P ON P.CODBARRAS = W.CODBARRAS
                       WHERE P.DESCRICAO LIKE :P AND P.STATUS = :S' || FILTRO3 || ' ORDER BY P.DESCRICAO';
        END
        ELSE IF (PREFIXO IS NOT NULL) THEN
        BEGIN
            CHAVE = PREFIXO;
            SQL = 'FROM PRODUTOS P WHERE P.' || COLUNA || ' STARTING WITH :P AND P.STATUS = :S'
                  || FILTRO3 || ' ORDER BY P.' || IIF(PARAM2 IN ('04', '05'), COLUNA, 'DESCRICAO');
        END
        ELSE
            SQL = 'FROM PRODUTOS P WHERE P.' || COLUNA || ' LIKE :P AND P.STATUS = :S'
                  || FILTRO3 || ' ORDER BY P.' || IIF(PARAM2 IN ('04', '05'), COLUNA, 'DESCRICAO');
    END
    ELSE
        EXIT;

    -- Only a column order on a key without an index for it gets here. The column chosen on the screen
    -- replaces the key's own order.
    SQL = 'SELECT P.CODIGO, P.CODBARRAS, P.DESCRICAO, P.COD_FABLICANTE, P.MARCA, P.APLICACAO, P.GRUPO, P.SUB_GRUP,
        P.UNIDADES, P.LOCALIZACAO, P.LOCALIZACAO2, P.ESTOQUE, P.CUSTO, P.MARGELUCRO, P.PRECO, P.PRECOB, P.PRECOC,
        P.PRECOD, P.PRECO_PRAZO, P.PRECO_PROMOCAO, P.PRECO_ATACADO, P.QUANT_ATACADO, P.TIPO_DESCONTO,
        P.VALOR_DESCONTO, P.CNPJ, P.CEST, P.INF_ADICIONAL, P.INF_ADICIONAL2 ' || SQL;
    P = POSITION(' ORDER BY ' IN SQL);
    IF (P = 0) THEN
        P = CHAR_LENGTH(SQL) + 1;
    IF (ORDEM_SQL IS NOT NULL) THEN
        SQL = LEFT(SQL, P - 1) || ' ORDER BY ' || ORDEM_SQL;
    -- Every name passed must appear in the statement: the ones a key does not use are named in a
    -- condition that always holds, placed before the ORDER BY.
    SQL = LEFT(SQL, P - 1)
          || IIF(POSITION(':S' IN SQL) = 0, ' AND CAST(:S AS VARCHAR(10)) IS NOT DISTINCT FROM CAST(:S AS VARCHAR(10))', '')
          || IIF(POSITION(':P3' IN SQL) = 0, ' AND CAST(:P3 AS VARCHAR(1000)) IS NOT DISTINCT FROM CAST(:P3 AS VARCHAR(1000))', '')
          || IIF(POSITION(':W' IN SQL) = 0, ' AND CAST(:W AS VARCHAR(1000)) IS NOT DISTINCT FROM CAST(:W AS VARCHAR(1000))', '')
          || SUBSTRING(SQL FROM P);

    FOR EXECUTE STATEMENT (:SQL) (P := :CHAVE, S := :STATUSE, P3 := :PARAM3, W := :PALAVRA)
        INTO CODIGO, CODBARRAS, DESCRICAO, COD_FABLICANTE, MARCA, APLICACAO, GRUPO, SUB_GRUP, UNIDADES,
             LOCALIZACAO, LOCALIZACAO2, ESTOQUE, CUSTO, MARGELUCRO, PRECO, PRECOB, PRECOC, PRECOD, PRECO_PRAZO,
             PRECO_PROMOCAO, PRECO_ATACADO, QUANT_ATACADO, TIPO_DESCONTO, VALOR_DESCONTO, CNPJ, CEST,
             INF_ADICIONAL, INF_ADICIONAL2
    DO
        SUSPEND;
END^

SET TERM ; ^
