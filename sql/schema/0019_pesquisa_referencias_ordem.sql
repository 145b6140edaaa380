-- The quick product search on a million products, second round.
--
-- * A reference typed into "Nº Referencia/Fabrica" is searched as "%TEXT%", which read the whole
--   register. The words of each reference (split like the description words: "PF-1120" gives
--   "PF" and "1120") now have their own table, so the reference search is an index range too.
-- * A text of several words went through the index by its first word, so "DE FREIO" read every
--   word beginning with "DE". The word of the text with the fewest products in the index is used
--   now, and the whole pattern is checked on the rows it gives.
-- * A text inside a word ("CHOQUE" in "PARACHOQUE") is not at the start of any indexed word. The
--   index still gives the first rows; the rows it cannot give are read afterwards, on request, by
--   a scan of the register in code order that reads a bounded number of products per request.
-- * A click on a column title sorted the rows on the workstation after reading the whole result.
--   The chosen column (a number from a fixed list) is now the order of the query itself.

CREATE TABLE PRODUTOS_REFERENCIAS (
    PALAVRA    VARCHAR(25) NOT NULL,
    CODBARRAS  CHAR(13) NOT NULL
);

CREATE INDEX IX_PROD_REFERENCIAS_PALAVRA ON PRODUTOS_REFERENCIAS (PALAVRA);
CREATE INDEX IX_PROD_REFERENCIAS_CODBARRAS ON PRODUTOS_REFERENCIAS (CODBARRAS);

SET TERM ^ ;

CREATE OR ALTER PROCEDURE INDEXA_REFERENCIA_PRODUTO (CODBARRAS CHAR(13), REFERENCIA VARCHAR(1000))
AS
BEGIN
    INSERT INTO PRODUTOS_REFERENCIAS (PALAVRA, CODBARRAS)
    SELECT LEFT(PALAVRA, 25), :CODBARRAS FROM PALAVRAS_DO_TEXTO(:REFERENCIA);
END^

CREATE TRIGGER PRODUTOS_REFERENCIAS_AIUD FOR PRODUTOS
ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 11
AS
BEGIN
    IF (UPDATING) THEN
        IF (NEW.CODBARRAS = OLD.CODBARRAS AND NEW.COD_FABLICANTE IS NOT DISTINCT FROM OLD.COD_FABLICANTE) THEN
            EXIT;
    IF (UPDATING OR DELETING) THEN
        DELETE FROM PRODUTOS_REFERENCIAS WHERE CODBARRAS = OLD.CODBARRAS;
    IF (INSERTING OR UPDATING) THEN
        EXECUTE PROCEDURE INDEXA_REFERENCIA_PRODUTO(NEW.CODBARRAS, NEW.COD_FABLICANTE);
END^

-- The references already registered, written in word order.
EXECUTE BLOCK
AS
BEGIN
    INSERT INTO PRODUTOS_REFERENCIAS (PALAVRA, CODBARRAS)
    SELECT LEFT(W.PALAVRA, 25), P.CODBARRAS
    FROM PRODUTOS P CROSS JOIN PALAVRAS_DO_TEXTO(P.COD_FABLICANTE) W
    WHERE P.COD_FABLICANTE IS NOT NULL
    ORDER BY 1, 2;
END^

-- The word of a "%TEXT%" pattern to reach its rows through the index: the one with the fewest
-- products (counted up to a bound, so a common word costs no more than the bound), among the words
-- that the index holds at all. Null when no word of the text begins an indexed word: the text is
-- then only inside words, and the scan finds it. TABELA 'D' is the description words, 'R' the
-- reference words.
CREATE OR ALTER PROCEDURE PALAVRA_MAIS_RARA (TEXTO VARCHAR(1000), TABELA CHAR(1))
RETURNS (PALAVRA VARCHAR(50))
AS
    DECLARE W VARCHAR(50);
    DECLARE N INTEGER;
    DECLARE MENOR INTEGER;
BEGIN
    PALAVRA = NULL;
    FOR SELECT PALAVRA FROM PALAVRAS_DO_TEXTO(:TEXTO) INTO :W DO
    BEGIN
        IF (TABELA = 'R') THEN
            SELECT COUNT(*) FROM (SELECT FIRST 300 1 AS X FROM PRODUTOS_REFERENCIAS
                                  WHERE PALAVRA STARTING WITH LEFT(:W, 25)) INTO :N;
        ELSE
            SELECT COUNT(*) FROM (SELECT FIRST 300 1 AS X FROM PRODUTOS_PALAVRAS
                                  WHERE PALAVRA STARTING WITH :W) INTO :N;
        -- Words past the bound are equally common: the longest of them narrows the most.
        IF (N > 0 AND (MENOR IS NULL OR N < MENOR
                       OR (N = MENOR AND CHAR_LENGTH(W) > CHAR_LENGTH(PALAVRA)))) THEN
        BEGIN
            MENOR = N;
            PALAVRA = W;
        END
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
-- column searched) and '01'. ORDEM 1 to 7 orders by one of the main grid's columns: CODBARRAS,
-- COD_FABLICANTE, DESCRICAO, PRECO, PRECOB, PRECOC, ESTOQUE; ties in code order, so the rows can be
-- read a page at a time.
--
-- How each pattern is reached: a text followed by one "%" is a range of the column's index. A
-- "%TEXT%" on the description ('03', '12') or the reference ('02') goes through its word table by
-- the rarest word of TEXT, and the whole pattern is checked on the rows found. Those are the rows
-- of the search; the matches whose words do not begin with that word ("CHOQUE" inside
-- "PARACHOQUE") come with VARRER = 'S': the products after the code DESDE, in code order, each
-- checked against the whole pattern, at most LIMITE of them read per call. When a call stops at
-- its bound it ends with a row that only carries, in CODBARRAS, the code to continue after (its
-- DESCRICAO is null; a product always has one). Other patterns read the table in the order of
-- the result and test every row. Typed text only ever travels as a bound parameter, also into the
-- statements built here; the order column comes from the fixed list above.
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
    DECLARE COLUNAS VARCHAR(1000) = 'P.CODIGO, P.CODBARRAS, P.DESCRICAO, P.COD_FABLICANTE, P.MARCA, P.APLICACAO,
        P.GRUPO, P.SUB_GRUP, P.UNIDADES, P.LOCALIZACAO, P.LOCALIZACAO2, P.ESTOQUE, P.CUSTO, P.MARGELUCRO, P.PRECO,
        P.PRECOB, P.PRECOC, P.PRECOD, P.PRECO_PRAZO, P.PRECO_PROMOCAO, P.PRECO_ATACADO, P.QUANT_ATACADO,
        P.TIPO_DESCONTO, P.VALOR_DESCONTO, P.CNPJ, P.CEST, P.INF_ADICIONAL, P.INF_ADICIONAL2 ';
    DECLARE SQL VARCHAR(4000);
    DECLARE CHAVE VARCHAR(1000);
    DECLARE ACHADO CHAR(13);
    DECLARE DESCRICAO_ACHADA VARCHAR(50);
    DECLARE COLUNA VARCHAR(31);
    DECLARE ORDEM_SQL VARCHAR(100);
    DECLARE PREFIXO VARCHAR(1000);
    DECLARE MEIO VARCHAR(1000);
    DECLARE PALAVRA VARCHAR(1000);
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
    ORDEM_SQL = DECODE(COALESCE(ORDEM, 0), 1, 'P.CODBARRAS', 2, 'P.COD_FABLICANTE', 3, 'P.DESCRICAO', 4, 'P.PRECO',
                       5, 'P.PRECOB', 6, 'P.PRECOC', 7, 'P.ESTOQUE');
    IF (ORDEM_SQL IS NOT NULL AND ORDEM_SQL <> 'P.CODBARRAS') THEN
        ORDEM_SQL = ORDEM_SQL || ', P.CODBARRAS';

    IF (PARAM2 = '01') THEN
    BEGIN
        IF (VARRER = 'S') THEN
            EXIT;
        CHAVE = TRIM(PARAM);
        SELECT CODBARRAS FROM PRODUTOS WHERE CODBARRAS = :CHAVE AND STATUS = :STATUSE INTO :ACHADO;
        -- Matched by code point: the database's accent-blind collation takes "²" for a "2".
        IF (ACHADO IS NULL AND CHAVE COLLATE UTF8 SIMILAR TO '[0-9]{1,9}') THEN
            SELECT CODBARRAS FROM PRODUTOS WHERE CODIGO = CAST(:CHAVE AS INTEGER) AND STATUS = :STATUSE INTO :ACHADO;
        IF (ACHADO IS NULL) THEN
            EXIT;
        -- The look-up by code runs at every scan of a barcode: no statement to prepare here.
        FOR SELECT CODIGO, CODBARRAS, DESCRICAO, COD_FABLICANTE, MARCA, APLICACAO, GRUPO, SUB_GRUP, UNIDADES,
                   LOCALIZACAO, LOCALIZACAO2, ESTOQUE, CUSTO, MARGELUCRO, PRECO, PRECOB, PRECOC, PRECOD, PRECO_PRAZO,
                   PRECO_PROMOCAO, PRECO_ATACADO, QUANT_ATACADO, TIPO_DESCONTO, VALOR_DESCONTO, CNPJ, CEST,
                   INF_ADICIONAL, INF_ADICIONAL2
            FROM PRODUTOS
            WHERE CODBARRAS = :ACHADO
            INTO CODIGO, CODBARRAS, DESCRICAO, COD_FABLICANTE, MARCA, APLICACAO, GRUPO, SUB_GRUP, UNIDADES,
                 LOCALIZACAO, LOCALIZACAO2, ESTOQUE, CUSTO, MARGELUCRO, PRECO, PRECOB, PRECOC, PRECOD, PRECO_PRAZO,
                 PRECO_PROMOCAO, PRECO_ATACADO, QUANT_ATACADO, TIPO_DESCONTO, VALOR_DESCONTO, CNPJ, CEST,
                 INF_ADICIONAL, INF_ADICIONAL2
        DO
            SUSPEND;
        EXIT;
    END
    ELSE IF (PARAM2 = '10') THEN
    BEGIN
        IF (VARRER = 'S') THEN
            EXIT;
        SELECT FIRST 1 CNPJ FROM FORNECEDORES WHERE CODIGO_ESTOQUE = TRIM(:PARAM) AND CNPJ IS NOT NULL INTO :CHAVE;
        IF (CHAVE IS NULL) THEN
            EXIT;
        SQL = 'SELECT ' || COLUNAS || 'FROM PRODUTOS P WHERE P.CNPJ = :P AND P.STATUS = :S ORDER BY P.DESCRICAO';
    END
    ELSE IF (PARAM2 = '11') THEN
    BEGIN
        IF (VARRER = 'S') THEN
            EXIT;
        CHAVE = TRIM(PARAM);
        SQL = 'SELECT ' || COLUNAS || 'FROM FORNECEDORES F JOIN PRODUTOS P ON P.CNPJ = F.CNPJ
               WHERE F.NOME CONTAINING :P AND P.DESCRICAO CONTAINING TRIM(:P3) AND P.STATUS = :S
               ORDER BY P.DESCRICAO';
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

        -- The usual description prefixes, typed at every search, need no statement prepared.
        IF (PREFIXO IS NOT NULL AND PARAM2 IN ('03', '12') AND ORDEM_SQL IS NULL) THEN
        BEGIN
            FOR SELECT CODIGO, CODBARRAS, DESCRICAO, COD_FABLICANTE, MARCA, APLICACAO, GRUPO, SUB_GRUP, UNIDADES,
                       LOCALIZACAO, LOCALIZACAO2, ESTOQUE, CUSTO, MARGELUCRO, PRECO, PRECOB, PRECOC, PRECOD,
                       PRECO_PRAZO, PRECO_PROMOCAO, PRECO_ATACADO, QUANT_ATACADO, TIPO_DESCONTO, VALOR_DESCONTO, CNPJ,
                       CEST, INF_ADICIONAL, INF_ADICIONAL2
                FROM PRODUTOS
                WHERE DESCRICAO STARTING WITH :PREFIXO AND STATUS = :STATUSE
                  AND (:PARAM2 = '03' OR APLICACAO LIKE :PARAM3)
                ORDER BY DESCRICAO
                INTO CODIGO, CODBARRAS, DESCRICAO, COD_FABLICANTE, MARCA, APLICACAO, GRUPO, SUB_GRUP, UNIDADES,
                       LOCALIZACAO, LOCALIZACAO2, ESTOQUE, CUSTO, MARGELUCRO, PRECO, PRECOB, PRECOC, PRECOD,
                       PRECO_PRAZO, PRECO_PROMOCAO, PRECO_ATACADO, QUANT_ATACADO, TIPO_DESCONTO, VALOR_DESCONTO, CNPJ,
                       CEST, INF_ADICIONAL, INF_ADICIONAL2
            DO
                SUSPEND;
            EXIT;
        END
        -- A description word in the description order: the matches are sorted inside the word table,
        -- and a product is read only when the screen reads its row.
        IF (PALAVRA IS NOT NULL AND TABELA = 'D' AND ORDEM_SQL IS NULL) THEN
        BEGIN
            FOR SELECT DISTINCT W.DESCRICAO, W.CODBARRAS
                FROM PRODUTOS_PALAVRAS W
                WHERE W.PALAVRA STARTING WITH :PALAVRA AND W.DESCRICAO LIKE :PARAM
                ORDER BY W.DESCRICAO, W.CODBARRAS
                INTO :DESCRICAO_ACHADA, :ACHADO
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

        -- A reference word in the description order, typed at every search: no statement to prepare.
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

        IF (PALAVRA IS NOT NULL) THEN
        BEGIN
            -- Through the word table, in any order: the products the word gives, each once.
            CHAVE = PARAM;
            IF (TABELA = 'R') THEN
                SQL = 'SELECT ' || COLUNAS || 'FROM (SELECT DISTINCT R.CODBARRAS FROM PRODUTOS_REFERENCIAS R
                       WHERE R.PALAVRA STARTING WITH :W) R JOIN PRODUTOS P ON P.CODBARRAS = R.CODBARRAS
                       WHERE P.COD_FABLICANTE LIKE :P AND P.STATUS = :S ORDER BY P.DESCRICAO';
            ELSE
                SQL = 'SELECT ' || COLUNAS || 'FROM (SELECT DISTINCT W.CODBARRAS FROM PRODUTOS_PALAVRAS W
                       WHERE W.PALAVRA STARTING WITH :W) W JOIN PRODUTOS P ON P.CODBARRAS = W.CODBARRAS
                       WHERE P.DESCRICAO LIKE :P AND P.STATUS = :S' || FILTRO3 || ' ORDER BY P.DESCRICAO';
        END
        ELSE IF (PREFIXO IS NOT NULL) THEN
        BEGIN
            CHAVE = PREFIXO;
            SQL = 'SELECT ' || COLUNAS || 'FROM PRODUTOS P WHERE P.' || COLUNA || ' STARTING WITH :P AND P.STATUS = :S'
                  || FILTRO3 || ' ORDER BY P.' || IIF(PARAM2 IN ('04', '05'), COLUNA, 'DESCRICAO');
        END
        ELSE
            SQL = 'SELECT ' || COLUNAS || 'FROM PRODUTOS P WHERE P.' || COLUNA || ' LIKE :P AND P.STATUS = :S'
                  || FILTRO3 || ' ORDER BY P.' || IIF(PARAM2 IN ('04', '05'), COLUNA, 'DESCRICAO');
    END
    ELSE
        EXIT;

    -- The column chosen on the screen replaces the key's own order.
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
