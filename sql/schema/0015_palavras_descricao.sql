-- A word search on a million products read every product its word matched before the first
-- page could be shown: the match set was sorted by the products' descriptions. The word table
-- now carries the description too, so the matches are sorted without leaving the word table and
-- only the products of the page being read are looked up.
--
-- The triggers on PRODUTOS already rewrite a product's words whenever its description or barcode
-- changes, so the copy never goes stale.

ALTER TABLE PRODUTOS_PALAVRAS ADD DESCRICAO VARCHAR(50);

SET TERM ^ ;

CREATE OR ALTER PROCEDURE INDEXA_PALAVRAS_PRODUTO (CODBARRAS CHAR(13), DESCRICAO VARCHAR(1000))
AS
BEGIN
    INSERT INTO PRODUTOS_PALAVRAS (PALAVRA, CODBARRAS, DESCRICAO)
    SELECT PALAVRA, :CODBARRAS, LEFT(:DESCRICAO, 50) FROM PALAVRAS_DO_TEXTO(:DESCRICAO);
END^

-- Writes the word table again, in word order: the rows of one word then share pages, so a common
-- word is read from a few hundred pages instead of one page per product. Run by the schema step
-- (rewriting beats updating every row in place, which would leave each twice as wide as its page
-- was filled for) and by the maintenance command once years of registrations have scattered the
-- rows of each word. A product registered by another workstation while it runs may keep its words
-- twice: harmless, the search reads each product once and the product's next change rewrites them.
CREATE OR ALTER PROCEDURE REORGANIZA_PALAVRAS
AS
BEGIN
    DELETE FROM PRODUTOS_PALAVRAS;
    INSERT INTO PRODUTOS_PALAVRAS (PALAVRA, CODBARRAS, DESCRICAO)
    SELECT W.PALAVRA, P.CODBARRAS, LEFT(P.DESCRICAO, 50)
    FROM PRODUTOS P CROSS JOIN PALAVRAS_DO_TEXTO(P.DESCRICAO) W
    ORDER BY 1, 3, 2;
END^

EXECUTE PROCEDURE REORGANIZA_PALAVRAS^

-- The quick product search: products whose STATUS is STATUSE, by the key PARAM2 names.
--   '01' the product whose CODBARRAS is PARAM (blanks around ignored), or, when no barcode
--        matched and PARAM is up to nine digits, whose CODIGO is PARAM (one row at most)
--   '02' COD_FABLICANTE, '03' DESCRICAO, '04' MARCA, '05' LOCALIZACAO, '07' APLICACAO,
--   '08' INF_ADICIONAL, '13' INF_ADICIONAL2: LIKE PARAM, with the wildcards the caller put in it
--   '10' the products of the supplier whose CODIGO_ESTOQUE is PARAM
--   '11' the products of the suppliers whose NOME contains PARAM, with DESCRICAO containing PARAM3
--   '12' DESCRICAO LIKE PARAM and APLICACAO LIKE PARAM3
-- Rows come in DESCRICAO order, except '04' and '05' (in the order of the column searched) and
-- '01'. Any other key finds nothing.
--
-- How each pattern is reached: a text followed by one "%" is a range of the column's index
-- (STARTING WITH); a description pattern "%TEXT%" goes through the word table by the first word
-- of TEXT, then the whole pattern is checked, so it finds the descriptions where TEXT begins a
-- word; other patterns read the table in description order and test every row. Typed text only
-- ever travels as a bound parameter, also into the statements built here.
CREATE OR ALTER PROCEDURE PESQ_RAPIDA_ESTOQUE_P2 (
    STATUSE VARCHAR(10),
    PARAM VARCHAR(1000),
    PARAM2 VARCHAR(2),
    PARAM3 VARCHAR(1000))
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
    DECLARE PREFIXO VARCHAR(1000);
    DECLARE MEIO VARCHAR(1000);
    DECLARE PALAVRA VARCHAR(1000);
    DECLARE P INTEGER;
    DECLARE FILTRO3 VARCHAR(200) = '';
    -- The wildcards are looked for in the bytes (no other UTF-8 character holds theirs).
    DECLARE BYTES VARCHAR(4000) CHARACTER SET OCTETS;
BEGIN
    IF (PARAM IS NULL OR PARAM2 IS NULL) THEN
        EXIT;

    IF (PARAM2 = '01') THEN
    BEGIN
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
        SELECT FIRST 1 CNPJ FROM FORNECEDORES WHERE CODIGO_ESTOQUE = TRIM(:PARAM) AND CNPJ IS NOT NULL INTO :CHAVE;
        IF (CHAVE IS NULL) THEN
            EXIT;
        SQL = 'SELECT ' || COLUNAS || 'FROM PRODUTOS P WHERE P.CNPJ = :P AND P.STATUS = :S ORDER BY P.DESCRICAO';
    END
    ELSE IF (PARAM2 = '11') THEN
    BEGIN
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
        -- "%TEXT%" on the description: the first word of TEXT through the word table.
        IF (PREFIXO IS NULL AND PARAM2 IN ('03', '12') AND OCTET_LENGTH(BYTES) > 2
            AND POSITION(x'25' IN BYTES) = 1 AND POSITION(x'25', BYTES, 2) = OCTET_LENGTH(BYTES)
            AND POSITION(x'5F' IN BYTES) = 0) THEN
        BEGIN
            MEIO = SUBSTRING(PARAM FROM 2 FOR CHAR_LENGTH(PARAM) - 2);
            PALAVRA = TRIM(REPLACE(REPLACE(REPLACE(REPLACE(MEIO, '/', ' '), '-', ' '), '(', ' '), ')', ' '));
            P = POSITION(' ' IN PALAVRA);
            IF (P > 0) THEN
                PALAVRA = LEFT(PALAVRA, P - 1);
            PALAVRA = LEFT(PALAVRA, 50);
            IF (PALAVRA = '') THEN
                PALAVRA = NULL;
        END

        -- The usual description and reference prefixes, typed at every search, need no statement prepared.
        IF (PREFIXO IS NOT NULL AND PARAM2 IN ('03', '12')) THEN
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
        IF (PREFIXO IS NOT NULL AND PARAM2 = '02') THEN
        BEGIN
            -- A reference prefix holds few rows: sorting them beats walking the whole description index.
            FOR SELECT CODIGO, CODBARRAS, DESCRICAO, COD_FABLICANTE, MARCA, APLICACAO, GRUPO, SUB_GRUP, UNIDADES,
                       LOCALIZACAO, LOCALIZACAO2, ESTOQUE, CUSTO, MARGELUCRO, PRECO, PRECOB, PRECOC, PRECOD,
                       PRECO_PRAZO, PRECO_PROMOCAO, PRECO_ATACADO, QUANT_ATACADO, TIPO_DESCONTO, VALOR_DESCONTO, CNPJ,
                       CEST, INF_ADICIONAL, INF_ADICIONAL2
                FROM PRODUTOS
                WHERE COD_FABLICANTE STARTING WITH :PREFIXO AND STATUS = :STATUSE
                PLAN SORT (PRODUTOS INDEX (IX_PRODUTOS_COD_FABLICANTE))
                ORDER BY DESCRICAO
                INTO CODIGO, CODBARRAS, DESCRICAO, COD_FABLICANTE, MARCA, APLICACAO, GRUPO, SUB_GRUP, UNIDADES,
                       LOCALIZACAO, LOCALIZACAO2, ESTOQUE, CUSTO, MARGELUCRO, PRECO, PRECOB, PRECOC, PRECOD,
                       PRECO_PRAZO, PRECO_PROMOCAO, PRECO_ATACADO, QUANT_ATACADO, TIPO_DESCONTO, VALOR_DESCONTO, CNPJ,
                       CEST, INF_ADICIONAL, INF_ADICIONAL2
            DO
                SUSPEND;
            EXIT;
        END
        -- A word from inside the descriptions: its matches are sorted inside the word table, and a
        -- product is read only when the screen reads its row. Ties on the description come in
        -- barcode order, so paging never shows a product twice.
        IF (PALAVRA IS NOT NULL) THEN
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

        IF (PREFIXO IS NOT NULL) THEN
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

    -- Every name passed must appear in the statement: the ones a key does not use are named in a
    -- condition that always holds, placed before the ORDER BY.
    P = POSITION(' ORDER BY ' IN SQL);
    IF (P = 0) THEN
        P = CHAR_LENGTH(SQL) + 1;
    SQL = LEFT(SQL, P - 1)
          || IIF(POSITION(':S' IN SQL) = 0, ' AND CAST(:S AS VARCHAR(10)) IS NOT DISTINCT FROM CAST(:S AS VARCHAR(10))', '')
          || IIF(POSITION(':P3' IN SQL) = 0, ' AND CAST(:P3 AS VARCHAR(1000)) IS NOT DISTINCT FROM CAST(:P3 AS VARCHAR(1000))', '')
          || SUBSTRING(SQL FROM P);

    FOR EXECUTE STATEMENT (:SQL) (P := :CHAVE, S := :STATUSE, P3 := :PARAM3)
        INTO CODIGO, CODBARRAS, DESCRICAO, COD_FABLICANTE, MARCA, APLICACAO, GRUPO, SUB_GRUP, UNIDADES,
             LOCALIZACAO, LOCALIZACAO2, ESTOQUE, CUSTO, MARGELUCRO, PRECO, PRECOB, PRECOC, PRECOD, PRECO_PRAZO,
             PRECO_PROMOCAO, PRECO_ATACADO, QUANT_ATACADO, TIPO_DESCONTO, VALOR_DESCONTO, CNPJ, CEST,
             INF_ADICIONAL, INF_ADICIONAL2
    DO
        SUSPEND;
END^

SET TERM ; ^
