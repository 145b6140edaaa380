-- The quick product search on a million products, fourth round: a search that cannot match costs
-- no more than one that can.
--
-- * A word of a "%TEXT%" pattern that a separator precedes in TEXT ("120" in "ZK-120") begins a
--   word of every text the pattern matches, since the separator is there too; only the word that
--   opens TEXT can sit inside a longer word ("CHOQUE" in "PARACHOQUE"). So when such a word begins
--   no indexed word, nothing matches and the search ends at once (a reference that does not exist
--   but holds a common word, "REF-XYZ", read the whole register first); and when the word the
--   index is read by is such a word, the index gives every match and there is nothing to scan.
-- * The rows only a scan finds were read a stretch of products at a time in code order, each
--   product fetched from wherever it lies; a text found nowhere read the whole register that way
--   (about a minute on a million products). The scan now reads the register in its stored order,
--   the engine testing the pattern, and sorts the codes it finds: one pass per request, in the
--   same code order.

SET TERM ^ ;

-- The word of a "%TEXT%" pattern to reach its rows through the index, as PALAVRA_MAIS_RARA chooses
-- it (the fewest products, the longest first, each counted only up to the fewest so far), with what
-- the index can promise. A word that a separator precedes in TEXT counts as "aligned": it begins a
-- word of every match. NENHUM = 'S' when an aligned word begins no indexed word (nothing can
-- match); COMPLETA = 'S' when the word chosen is aligned (the index gives every match), which an
-- aligned word wins on a tie. TABELA 'D' is the description words, 'R' the reference words.
CREATE OR ALTER PROCEDURE PALAVRA_DA_PESQUISA (TEXTO VARCHAR(1000), TABELA CHAR(1))
RETURNS (PALAVRA VARCHAR(50), COMPLETA CHAR(1), NENHUM CHAR(1))
AS
    DECLARE W VARCHAR(50);
    DECLARE N INTEGER;
    DECLARE QUANTAS INTEGER;
    DECLARE LIMITE INTEGER = 300;
    DECLARE CONTA INTEGER;
    DECLARE ABRE VARCHAR(50);
    DECLARE ALINHADA CHAR(1);
BEGIN
    PALAVRA = NULL;
    COMPLETA = 'N';
    NENHUM = 'N';
    -- The words counted, and the one that opens TEXT unless a separator does (the separators of
    -- PALAVRAS_DO_TEXTO), in one reading.
    QUANTAS = 0;
    FOR SELECT PALAVRA FROM PALAVRAS_DO_TEXTO(:TEXTO) INTO :W DO
    BEGIN
        IF (QUANTAS = 0 AND LEFT(TEXTO, 1) NOT IN (' ', '/', '-', '(', ')')) THEN
            ABRE = W;
        QUANTAS = QUANTAS + 1;
    END
    IF (QUANTAS = 1) THEN
        LIMITE = 1;
    FOR SELECT PALAVRA FROM PALAVRAS_DO_TEXTO(:TEXTO) ORDER BY CHAR_LENGTH(PALAVRA) DESC INTO :W DO
    BEGIN
        ALINHADA = IIF(W IS NOT DISTINCT FROM ABRE, 'N', 'S');
        -- An aligned word is counted one further, to tell a tie from more. The entries are read in
        -- the index's order, so the count stops at its bound (without an order the engine would
        -- first collect every entry of a common word).
        CONTA = LIMITE + IIF(ALINHADA = 'S' AND COMPLETA = 'N' AND PALAVRA IS NOT NULL, 1, 0);
        N = NULL;
        -- A word that is not aligned cannot beat one found once; an aligned one is still looked up.
        IF (ALINHADA = 'N' AND LIMITE = 1 AND PALAVRA IS NOT NULL) THEN
            N = 1;
        ELSE IF (TABELA = 'R') THEN
            SELECT COUNT(*) FROM (SELECT FIRST (:CONTA) 1 AS X FROM PRODUTOS_REFERENCIAS
                                  WHERE PALAVRA STARTING WITH LEFT(:W, 25) ORDER BY PALAVRA) INTO :N;
        ELSE
            SELECT COUNT(*) FROM (SELECT FIRST (:CONTA) 1 AS X FROM PRODUTOS_PALAVRAS
                                  WHERE PALAVRA STARTING WITH :W ORDER BY PALAVRA) INTO :N;
        IF (N = 0 AND ALINHADA = 'S') THEN
        BEGIN
            PALAVRA = NULL;
            COMPLETA = 'S';
            NENHUM = 'S';
            SUSPEND;
            EXIT;
        END
        -- A word found as often as the bound is no rarer than the one that set it; an aligned word
        -- found exactly as often replaces one that is not.
        IF (N > 0 AND (PALAVRA IS NULL OR N < LIMITE OR (N = LIMITE AND ALINHADA = 'S' AND COMPLETA = 'N'))) THEN
        BEGIN
            PALAVRA = W;
            LIMITE = N;
            COMPLETA = ALINHADA;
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
-- code DESDE, in code order, found by one pass over the register in its stored order (LIMITE is
-- no longer used: every call reads the register once, and the caller takes a page of its rows).
-- The word is chosen by PALAVRA_DA_PESQUISA: when it promises that the index gives every match,
-- or that nothing matches, the scan finds nothing at once. Other patterns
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
    DECLARE COMPLETA CHAR(1);
    DECLARE NENHUM CHAR(1);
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
            SELECT PALAVRA, COMPLETA, NENHUM FROM PALAVRA_DA_PESQUISA(:MEIO, :TABELA)
            INTO :PALAVRA, :COMPLETA, :NENHUM;
            IF (NENHUM = 'S') THEN
                EXIT;
            IF (TABELA = 'R') THEN
                PALAVRA = LEFT(PALAVRA, 25);
            -- The scan comes after the index: it leaves out what the index gave, and has nothing to
            -- add when the index gives every match. The engine tests the pattern on the register in
            -- its stored order and sorts only the codes found; each is read again by its key.
            IF (VARRER = 'S') THEN
            BEGIN
                IF (COMPLETA = 'S') THEN
                    EXIT;
                IF (PARAM2 = '02') THEN
                    FOR SELECT P.CODBARRAS FROM PRODUTOS P
                        WHERE P.COD_FABLICANTE LIKE :PARAM AND P.CODBARRAS > COALESCE(:DESDE, '')
                          AND P.STATUS = :STATUSE
                        PLAN SORT (P NATURAL)
                        ORDER BY P.CODBARRAS
                        INTO :ACHADO
                    DO
                    BEGIN
                        IF (PALAVRA IS NULL OR NOT EXISTS (SELECT 1 FROM PRODUTOS_REFERENCIAS R
                                                           WHERE R.CODBARRAS = :ACHADO
                                                             AND R.PALAVRA STARTING WITH :PALAVRA)) THEN
                            FOR SELECT CODIGO, CODBARRAS, DESCRICAO, COD_FABLICANTE, MARCA, APLICACAO, GRUPO,
                                       SUB_GRUP, UNIDADES, LOCALIZACAO, LOCALIZACAO2, ESTOQUE, CUSTO, MARGELUCRO,
                                       PRECO, PRECOB, PRECOC, PRECOD, PRECO_PRAZO, PRECO_PROMOCAO, PRECO_ATACADO,
                                       QUANT_ATACADO, TIPO_DESCONTO, VALOR_DESCONTO, CNPJ, CEST, INF_ADICIONAL,
                                       INF_ADICIONAL2
                                FROM PRODUTOS WHERE CODBARRAS = :ACHADO
                                INTO CODIGO, CODBARRAS, DESCRICAO, COD_FABLICANTE, MARCA, APLICACAO, GRUPO,
                                     SUB_GRUP, UNIDADES, LOCALIZACAO, LOCALIZACAO2, ESTOQUE, CUSTO, MARGELUCRO,
                                     PRECO, PRECOB, PRECOC, PRECOD, PRECO_PRAZO, PRECO_PROMOCAO, PRECO_ATACADO,
                                     QUANT_ATACADO, TIPO_DESCONTO, VALOR_DESCONTO, CNPJ, CEST, INF_ADICIONAL,
                                     INF_ADICIONAL2
                            DO
                                SUSPEND;
                    END
                ELSE
                    FOR SELECT P.CODBARRAS FROM PRODUTOS P
                        WHERE P.DESCRICAO LIKE :PARAM AND P.CODBARRAS > COALESCE(:DESDE, '')
                          AND P.STATUS = :STATUSE AND (:PARAM2 = '03' OR P.APLICACAO LIKE :PARAM3)
                        PLAN SORT (P NATURAL)
                        ORDER BY P.CODBARRAS
                        INTO :ACHADO
                    DO
                    BEGIN
                        IF (PALAVRA IS NULL OR NOT EXISTS (SELECT 1 FROM PRODUTOS_PALAVRAS W
                                                           WHERE W.CODBARRAS = :ACHADO
                                                             AND W.PALAVRA STARTING WITH :PALAVRA)) THEN
                            FOR SELECT CODIGO, CODBARRAS, DESCRICAO, COD_FABLICANTE, MARCA, APLICACAO, GRUPO,
                                       SUB_GRUP, UNIDADES, LOCALIZACAO, LOCALIZACAO2, ESTOQUE, CUSTO, MARGELUCRO,
                                       PRECO, PRECOB, PRECOC, PRECOD, PRECO_PRAZO, PRECO_PROMOCAO, PRECO_ATACADO,
                                       QUANT_ATACADO, TIPO_DESCONTO, VALOR_DESCONTO, CNPJ, CEST, INF_ADICIONAL,
                                       INF_ADICIONAL2
                                FROM PRODUTOS WHERE CODBARRAS = :ACHADO
                                INTO CODIGO, CODBARRAS, DESCRICAO, COD_FABLICANTE, MARCA, APLICACAO, GRUPO,
                                     SUB_GRUP, UNIDADES, LOCALIZACAO, LOCALIZACAO2, ESTOQUE, CUSTO, MARGELUCRO,
                                     PRECO, PRECOB, PRECOC, PRECOD, PRECO_PRAZO, PRECO_PROMOCAO, PRECO_ATACADO,
                                     QUANT_ATACADO, TIPO_DESCONTO, VALOR_DESCONTO, CNPJ, CEST, INF_ADICIONAL,
                                     INF_ADICIONAL2
                            DO
                                SUSPEND;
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
