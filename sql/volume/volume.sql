-- Large-volume data: 1,000,000 products, 200,000 clients and 200,000 receivables, generated inside the server.
--
-- Everything is derived from the row number through a fixed integer hash, so two runs
-- produce the same rows, whatever the date.
-- Products get internal numbers from 1,000,001 and in-store barcodes "20" + 10 digits +
-- EAN-13 check digit; clients get codes from 1,000,001. These ranges stay clear of the
-- demo data, and the generators are moved past them at the end, so the script runs on an
-- empty database as well as on a demo one. A second run adds nothing (each block stops if its
-- first row is already there).
-- CPF and CNPJ numbers carry correctly computed check digits.
-- Secondary indexes are switched off during the load and rebuilt afterwards: building them
-- once from sorted keys is several times faster than maintaining them row by row. This
-- needs the tables to be free of other connections while the script runs.

ALTER INDEX IX_PRODUTOS_DESCRICAO INACTIVE;
ALTER INDEX IX_PRODUTOS_COD_FABLICANTE INACTIVE;
ALTER INDEX IX_PRODUTOS_MARCA INACTIVE;
ALTER INDEX IX_PRODUTOS_LOCALIZACAO INACTIVE;
ALTER INDEX IX_PRODUTOS_CNPJ INACTIVE;
ALTER INDEX IX_PROD_REFERENCIAS_PALAVRA INACTIVE;
ALTER INDEX IX_PROD_REFERENCIAS_CODBARRAS INACTIVE;

SET TERM ^ ;

EXECUTE BLOCK
AS
    -- 32-bit integer hash (two xor-shift-multiply rounds): every bit of the row number
    -- reaches every bit of the result, so fields drawn from it do not repeat in step
    DECLARE FUNCTION MISTURA (X BIGINT) RETURNS BIGINT
    AS
    BEGIN
        X = MOD(X, 4294967296);
        X = MOD(BIN_XOR(BIN_SHR(X, 16), X) * 73244475, 4294967296);
        X = MOD(BIN_XOR(BIN_SHR(X, 16), X) * 73244475, 4294967296);
        RETURN BIN_XOR(BIN_SHR(X, 16), X);
    END
    DECLARE I INTEGER;
    DECLARE N INTEGER = 1000000;
    DECLARE H BIGINT;
    DECLARE H2 BIGINT;
    DECLARE K INTEGER;
    DECLARE J INTEGER;
    DECLARE S INTEGER;
    DECLARE REG VARCHAR(100);
    DECLARE BARRAS VARCHAR(13);
    DECLARE DESCRICAO VARCHAR(50);
    DECLARE MODELO VARCHAR(14);
    DECLARE MARCA VARCHAR(10);
    DECLARE UNIDADE VARCHAR(2);
    DECLARE CUSTO NUMERIC(18,4);
    DECLARE MARGEM NUMERIC(18,4);
    DECLARE PRECO NUMERIC(18,4);
    DECLARE ESTOQUE NUMERIC(18,4);
    DECLARE ATACADO NUMERIC(18,4);
    DECLARE QUANT_ATACADO NUMERIC(18,4);
    DECLARE G BIGINT;
    DECLARE TIPOS VARCHAR(3584) CHARACTER SET ASCII;
    DECLARE MODELOS VARCHAR(252) CHARACTER SET ASCII;
    DECLARE MARCAS VARCHAR(200) CHARACTER SET ASCII;
    DECLARE INFOS VARCHAR(250) CHARACTER SET ASCII;
    DECLARE FORNECEDORES VARCHAR(720) CHARACTER SET ASCII;
BEGIN
    IF (EXISTS (SELECT 1 FROM PRODUTOS WHERE CODIGO = 1000001)) THEN
        EXIT;
    -- kinds of part, 64 characters each: description 26, group 10, sub-group 12, unit 2, NCM 8,
    -- base cost 5, environmental control flag 1
    TIPOS =
        'PASTILHA FREIO DIANTEIRA  FREIOS    PASTILHAS   JG8708309045   0' ||
        'PASTILHA FREIO TRASEIRA   FREIOS    PASTILHAS   JG8708309055   0' ||
        'DISCO FREIO VENTILADO     FREIOS    DISCOS      PC87083090110  0' ||
        'TAMBOR FREIO              FREIOS    TAMBORES    PC87083090130  0' ||
        'LONA FREIO                FREIOS    LONAS       JG6813811040   0' ||
        'CILINDRO MESTRE FREIO     FREIOS    HIDRAULICO  PC87083090180  0' ||
        'FLEXIVEL FREIO            FREIOS    HIDRAULICO  PC4009310025   0' ||
        'FILTRO OLEO               FILTROS   OLEO        PC8421230014   0' ||
        'FILTRO AR                 FILTROS   AR          PC8421310022   0' ||
        'FILTRO COMBUSTIVEL        FILTROS   COMBUST     PC8421230012   0' ||
        'FILTRO CABINE             FILTROS   CABINE      PC8421399018   0' ||
        'VELA IGNICAO              IGNICAO   VELAS       PC8511100015   0' ||
        'CABO VELA JOGO            IGNICAO   CABOS       JG8544300070   0' ||
        'BOBINA IGNICAO            IGNICAO   BOBINAS     PC85113020150  0' ||
        'SENSOR ROTACAO            ELETRICA  SENSORES    PC9031809995   0' ||
        'SENSOR OXIGENIO           ELETRICA  SENSORES    PC90271000160  0' ||
        'OLEO MOTOR 5W30 SINTETICO LUBRIF    OLEO MOTOR  LT2710193226   1' ||
        'OLEO MOTOR 15W40 MINERAL  LUBRIF    OLEO MOTOR  LT2710193219   1' ||
        'OLEO CAMBIO 75W90         LUBRIF    OLEO CAMBIO LT2710193234   1' ||
        'GRAXA MULTIUSO            LUBRIF    GRAXAS      KG2710199222   0' ||
        'ADITIVO RADIADOR          ARREFEC   ADITIVOS    LT3820000014   0' ||
        'BOMBA AGUA                ARREFEC   BOMBAS      PC84133090120  0' ||
        'VALVULA TERMOSTATICA      ARREFEC   VALVULAS    PC8481809945   0' ||
        'MANGUEIRA RADIADOR        ARREFEC   MANGUEIRAS  PC4009310035   0' ||
        'MANGUEIRA COMBUSTIVEL     MOTOR     MANGUEIRAS  MT400922908    0' ||
        'CORREIA DENTADA           MOTOR     CORREIAS    PC4010390050   0' ||
        'CORREIA POLY-V            MOTOR     CORREIAS    PC4010310030   0' ||
        'TENSOR CORREIA            MOTOR     TENSORES    PC8483409080   0' ||
        'JUNTA CABECOTE            MOTOR     JUNTAS      PC8484100060   0' ||
        'JUNTA TAMPA VALVULAS      MOTOR     JUNTAS      PC8484100022   0' ||
        'BRONZINA BIELA JOGO       MOTOR     BRONZINAS   JG8483309090   0' ||
        'ANEL SEGMENTO JOGO        MOTOR     ANEIS       JG84099190110  0' ||
        'AMORTECEDOR DIANTEIRO     SUSPENSAO AMORTEC     PC87088000170  0' ||
        'AMORTECEDOR TRASEIRO      SUSPENSAO AMORTEC     PC87088000130  0' ||
        'BIELETA ESTABILIZADORA    SUSPENSAO BIELETAS    PC8708800032   0' ||
        'PIVO SUSPENSAO            SUSPENSAO PIVOS       PC8708800040   0' ||
        'BANDEJA SUSPENSAO         SUSPENSAO BANDEJAS    PC87088000150  0' ||
        'ROLAMENTO RODA            SUSPENSAO ROLAMENTOS  PC8482101060   0' ||
        'TERMINAL DIRECAO          DIRECAO   TERMINAIS   PC8708949038   0' ||
        'CAIXA DIRECAO             DIRECAO   CAIXAS      PC87089490650  0' ||
        'KIT EMBREAGEM             EMBREAGEM KITS        JG87089300420  0' ||
        'CABO EMBREAGEM            EMBREAGEM CABOS       PC8708930045   0' ||
        'LAMPADA H4                ELETRICA  LAMPADAS    PC8539211010   0' ||
        'LAMPADA H7                ELETRICA  LAMPADAS    PC8539211012   0' ||
        'BATERIA 60AH              ELETRICA  BATERIAS    PC85071000320  1' ||
        'BATERIA 45AH              ELETRICA  BATERIAS    PC85071000260  1' ||
        'ALTERNADOR                ELETRICA  ALTERNADOR  PC85115010540  0' ||
        'MOTOR PARTIDA             ELETRICA  PARTIDA     PC85114000480  0' ||
        'PALHETA LIMPADOR          ACESSORIOSPALHETAS    PC8512900012   0' ||
        'FUSIVEL LAMINA            ELETRICA  FUSIVEIS    PC853610001    0' ||
        'PNEU ARO 14               PNEUS     PASSEIO     PC40111000280  1' ||
        'PNEU ARO 15               PNEUS     PASSEIO     PC40111000320  1' ||
        'CABO ACELERADOR           MOTOR     CABOS       PC8708999030   0' ||
        'COXIM MOTOR               MOTOR     COXINS      PC8708999075   0' ||
        'RETENTOR VIRABREQUIM      MOTOR     RETENTORES  PC4016930018   0' ||
        'TAPETE BORRACHA JOGO      ACESSORIOSTAPETES     JG4016910055   0';
    MODELOS =
        'HATCH 1.0 8V  ' ||
        'HATCH 1.4 8V  ' ||
        'HATCH 1.6 16V ' ||
        'SEDAN 1.6 8V  ' ||
        'SEDAN 2.0 16V ' ||
        'PICAPE 1.4    ' ||
        'PICAPE 2.8 D  ' ||
        'VAN 2.5 D     ' ||
        'SUV 2.0 16V   ' ||
        'UTILIT 1.4    ' ||
        'CAMINHAO 4.8 D' ||
        'MOTO 150CC    ' ||
        'MOTO 300CC    ' ||
        'ONIBUS URBANO ' ||
        'TRATOR 75CV   ' ||
        'PERUA 1.8 8V  ' ||
        'FURGAO 1.3    ' ||
        'CUPE 2.0 T    ';
    MARCAS =
        'FREIOMAX  ' ||
        'FILTRAL   ' ||
        'IGNIS     ' ||
        'LUBRIX    ' ||
        'CORREX    ' ||
        'AMORTEC   ' ||
        'ROLAMAX   ' ||
        'ELETRON   ' ||
        'VEDAFORT  ' ||
        'MOTORPAR  ' ||
        'TERMOCAR  ' ||
        'SUSPENTEC ' ||
        'EMBRAFORT ' ||
        'DIREKTA   ' ||
        'RADIALPNEU' ||
        'PROTECAR  ' ||
        'NORTEFIX  ' ||
        'SULPARTS  ' ||
        'AUTOLUX   ' ||
        'MECAPRO   ';
    INFOS =
        'VERIFICAR APLICACAO PELO CHASSI ANTES DA VENDA.   ' ||
        'PRODUTO COM GARANTIA DE 90 DIAS.                  ' ||
        'VENDA SOMENTE COM A PECA USADA NA TROCA.          ' ||
        'CONFERIR MEDIDAS NO CATALOGO DO FABRICANTE.       ' ||
        'INSTALACAO RECOMENDADA EM OFICINA ESPECIALIZADA.  ';
    FORNECEDORES =
        '31.000.000/0001-15' ||
        '31.173.917/0001-11' ||
        '31.347.834/0001-00' ||
        '31.521.751/0001-87' ||
        '31.695.668/0001-24' ||
        '31.869.585/0001-04' ||
        '32.043.502/0001-96' ||
        '32.217.419/0001-96' ||
        '32.391.336/0001-19' ||
        '32.565.253/0001-07' ||
        '32.739.170/0001-89' ||
        '32.913.087/0001-84' ||
        '33.087.004/0001-08' ||
        '33.260.921/0001-42' ||
        '33.434.838/0001-42' ||
        '33.608.755/0001-22' ||
        '33.782.672/0001-55' ||
        '33.956.589/0001-55' ||
        '34.130.506/0001-37' ||
        '34.304.423/0001-17' ||
        '34.478.340/0001-44' ||
        '34.652.257/0001-40' ||
        '34.826.174/0001-20' ||
        '35.000.091/0001-40' ||
        '35.174.008/0001-59' ||
        '35.347.925/0001-98' ||
        '35.521.842/0001-73' ||
        '35.695.759/0001-10' ||
        '35.869.676/0001-09' ||
        '36.043.593/0001-10' ||
        '36.217.510/0001-62' ||
        '36.391.427/0001-05' ||
        '36.565.344/0001-95' ||
        '36.739.261/0001-75' ||
        '36.913.178/0001-70' ||
        '37.087.095/0001-32' ||
        '37.261.012/0001-80' ||
        '37.434.929/0001-39' ||
        '37.608.846/0001-19' ||
        '37.782.763/0001-41';
    I = 1;
    WHILE (I <= N) DO
    BEGIN
        -- two independent pseudo-random streams per row
        H = MISTURA(I);
        H2 = MISTURA(H + 1);

        -- barcode: "20" + row number on 10 digits + EAN-13 check digit
        BARRAS = '20' || LPAD(I, 10, '0');
        S = 0;
        J = 1;
        WHILE (J <= 12) DO
        BEGIN
            K = CAST(SUBSTRING(BARRAS FROM J FOR 1) AS INTEGER);
            S = S + IIF(MOD(J, 2) = 1, K, 3 * K);
            J = J + 1;
        END
        BARRAS = BARRAS || MOD(10 - MOD(S, 10), 10);
        REG = SUBSTRING(TIPOS FROM MOD(H, 56) * 64 + 1 FOR 64);
        MODELO = TRIM(SUBSTRING(MODELOS FROM MOD(H2, 18) * 14 + 1 FOR 14));
        MARCA = TRIM(SUBSTRING(MARCAS FROM MOD(H / 7, 20) * 10 + 1 FOR 10));
        UNIDADE = TRIM(SUBSTRING(REG FROM 49 FOR 2));
        DESCRICAO = TRIM(SUBSTRING(REG FROM 1 FOR 26)) || ' ' || MODELO || ' ' || (100 + MOD(H2 / 13, 900));

        CUSTO = CAST(SUBSTRING(REG FROM 59 FOR 5) AS INTEGER) * (600 + MOD(H / 11, 1000)) / 1000.00;
        IF (CUSTO < 0.5) THEN
            CUSTO = 0.5;
        CUSTO = ROUND(CUSTO, 2);
        MARGEM = 40 + MOD(H2 / 7, 81);
        PRECO = ROUND(CUSTO * (100 + MARGEM) / 100, 2);

        -- about 8 % out of stock; sold by weight, length or volume: fractional stock
        IF (MOD(H / 17, 100) < 8) THEN
            ESTOQUE = 0;
        ELSE IF (UNIDADE IN ('KG', 'MT', 'LT')) THEN
            ESTOQUE = MOD(H / 19, 300) + MOD(H2 / 23, 1000) / 1000.000;
        ELSE
            ESTOQUE = MOD(H / 19, 120);

        -- one product in five has a wholesale price
        IF (MOD(H2 / 29, 5) = 0) THEN
        BEGIN
            ATACADO = ROUND(PRECO * 0.9, 2);
            QUANT_ATACADO = 6 * (1 + MOD(H2 / 31, 4));
        END
        ELSE
        BEGIN
            ATACADO = 0;
            QUANT_ATACADO = 0;
        END

        INSERT INTO PRODUTOS (CODIGO, CODBARRAS, DESCRICAO, COD_FABLICANTE, MARCA, APLICACAO, GRUPO, SUB_GRUP,
                              UNIDADES, LOCALIZACAO, LOCALIZACAO2, ESTOQUE, CUSTO, MARGELUCRO, PRECO, PRECOB,
                              PRECOC, PRECOD, PRECO_PRAZO, PRECO_PROMOCAO, PRECO_ATACADO, QUANT_ATACADO, CNPJ,
                              CLASS_FISCAL, FAR_COD_MEDIC, INF_ADICIONAL, STATUS, DATA_CADASTRO)
        VALUES (1000000 + :I, :BARRAS, :DESCRICAO,
                SUBSTRING(:MARCA FROM 1 FOR 3) || '-' || LPAD(MOD(:H2, 1000000), 6, '0'),
                :MARCA,
                :MODELO || ' ' || (1995 + MOD(:H / 23, 20)) || '/' || (2015 + MOD(:H / 29, 10)),
                TRIM(SUBSTRING(:REG FROM 27 FOR 10)),
                TRIM(SUBSTRING(:REG FROM 37 FOR 12)),
                :UNIDADE,
                ASCII_CHAR(65 + MOD(:H / 37, 20)) || '-' || LPAD(1 + MOD(:H / 41, 40), 2, '0') || '-'
                    || LPAD(1 + MOD(:H / 43, 8), 2, '0'),
                'DEPOSITO RUA ' || (1 + MOD(:H2 / 37, 12)) || ' PRAT ' || (1 + MOD(:H2 / 41, 6)),
                :ESTOQUE, :CUSTO, :MARGEM, :PRECO,
                ROUND(:PRECO * 1.101, 2), ROUND(:PRECO * 1.201, 2), ROUND(:PRECO * 0.95, 2),
                ROUND(:PRECO * 1.05, 2), 0, :ATACADO, :QUANT_ATACADO,
                SUBSTRING(:FORNECEDORES FROM MOD(:H / 47, 40) * 18 + 1 FOR 18),
                SUBSTRING(:REG FROM 51 FOR 8),
                IIF(SUBSTRING(:REG FROM 64 FOR 1) = '1', 'IBAMA ' || (1000 + MOD(:H / 53, 9000)), NULL),
                IIF(MOD(:H2 / 43, 10) = 0,
                    TRIM(SUBSTRING(:INFOS FROM MOD(:H2 / 47, 5) * 50 + 1 FOR 50)), NULL),
                IIF(MOD(:H / 59, 100) < 3, 'INATIVO', 'ATIVO'),
                DATE '2014-01-01' + MOD(:H2 / 53, 3650));
        I = I + 1;
    END

    -- the next product registered by hand continues after the generated ones
    G = GEN_ID(GEN_PRODUTOS, 0);
    IF (G < 1000000 + N) THEN
        G = GEN_ID(GEN_PRODUTOS, 1000000 + N - G);
END^

SET TERM ; ^

ALTER INDEX IX_PRODUTOS_DESCRICAO ACTIVE;
ALTER INDEX IX_PRODUTOS_COD_FABLICANTE ACTIVE;
ALTER INDEX IX_PRODUTOS_MARCA ACTIVE;
ALTER INDEX IX_PRODUTOS_LOCALIZACAO ACTIVE;
ALTER INDEX IX_PRODUTOS_CNPJ ACTIVE;
ALTER INDEX IX_PROD_REFERENCIAS_PALAVRA ACTIVE;
ALTER INDEX IX_PROD_REFERENCIAS_CODBARRAS ACTIVE;

-- Clients: 85 % people (CPF), 15 % firms (CNPJ). A few are blocked or inactive, as in a
-- real register.
ALTER INDEX IX_CLIENTES_CPF_CNPJ INACTIVE;
ALTER INDEX IX_CLIENTES_NOME INACTIVE;
ALTER INDEX IX_CLIENTES_FANTASIA INACTIVE;
ALTER INDEX IX_CLIENTES_RG INACTIVE;
ALTER INDEX IX_CLIENTES_ANIVERSARIO INACTIVE;

SET TERM ^ ;

EXECUTE BLOCK
AS
    -- 32-bit integer hash (two xor-shift-multiply rounds): every bit of the row number
    -- reaches every bit of the result, so fields drawn from it do not repeat in step
    DECLARE FUNCTION MISTURA (X BIGINT) RETURNS BIGINT
    AS
    BEGIN
        X = MOD(X, 4294967296);
        X = MOD(BIN_XOR(BIN_SHR(X, 16), X) * 73244475, 4294967296);
        X = MOD(BIN_XOR(BIN_SHR(X, 16), X) * 73244475, 4294967296);
        RETURN BIN_XOR(BIN_SHR(X, 16), X);
    END
    DECLARE I INTEGER;
    DECLARE N INTEGER = 200000;
    DECLARE H BIGINT;
    DECLARE H2 BIGINT;
    DECLARE J INTEGER;
    DECLARE S1 INTEGER;
    DECLARE S2 INTEGER;
    DECLARE D INTEGER;
    DECLARE V1 INTEGER;
    DECLARE V2 INTEGER;
    DECLARE BASE VARCHAR(12);
    DECLARE DOC VARCHAR(14);
    DECLARE PESSOA CHAR(1);
    DECLARE PRIMEIRO VARCHAR(10);
    DECLARE SOBRENOME1 VARCHAR(10);
    DECLARE SOBRENOME2 VARCHAR(10);
    DECLARE NOME VARCHAR(40);
    DECLARE FANTASIA VARCHAR(40);
    DECLARE SEXO VARCHAR(1);
    DECLARE CIDADE VARCHAR(30);
    DECLARE REG_CIDADE VARCHAR(30);
    DECLARE DDD VARCHAR(2);
    DECLARE LIMITE NUMERIC(18,4);
    DECLARE BLOQUEADO CHAR(1);
    DECLARE INATIVO CHAR(1);
    DECLARE G BIGINT;
    DECLARE HOMENS VARCHAR(300);
    DECLARE MULHERES VARCHAR(300);
    DECLARE SOBRENOMES VARCHAR(400);
    DECLARE RAMOS VARCHAR(160);
    DECLARE SUFIXOS VARCHAR(35);
    DECLARE RUAS VARCHAR(480);
    DECLARE BAIRROS VARCHAR(270);
    DECLARE CIDADES VARCHAR(414);
BEGIN
    IF (EXISTS (SELECT 1 FROM CLIENTES WHERE CODIGOCLI = 1000001)) THEN
        EXIT;
    HOMENS =
        'JOSÉ      ' ||
        'JOÃO      ' ||
        'ANTÔNIO   ' ||
        'FRANCISCO ' ||
        'CARLOS    ' ||
        'PAULO     ' ||
        'PEDRO     ' ||
        'LUCAS     ' ||
        'LUIZ      ' ||
        'MARCOS    ' ||
        'LUÍS      ' ||
        'GABRIEL   ' ||
        'RAFAEL    ' ||
        'DANIEL    ' ||
        'MARCELO   ' ||
        'BRUNO     ' ||
        'EDUARDO   ' ||
        'FELIPE    ' ||
        'RAIMUNDO  ' ||
        'RODRIGO   ' ||
        'SÉRGIO    ' ||
        'FÁBIO     ' ||
        'ANDRÉ     ' ||
        'JORGE     ' ||
        'ROBERTO   ' ||
        'MÁRCIO    ' ||
        'GUSTAVO   ' ||
        'VINÍCIUS  ' ||
        'ADRIANO   ' ||
        'TIAGO     ';
    MULHERES =
        'MARIA     ' ||
        'ANA       ' ||
        'FRANCISCA ' ||
        'ANTÔNIA   ' ||
        'ADRIANA   ' ||
        'JULIANA   ' ||
        'MÁRCIA    ' ||
        'FERNANDA  ' ||
        'PATRÍCIA  ' ||
        'ALINE     ' ||
        'SANDRA    ' ||
        'CAMILA    ' ||
        'AMANDA    ' ||
        'BRUNA     ' ||
        'JÉSSICA   ' ||
        'LETÍCIA   ' ||
        'JÚLIA     ' ||
        'LUCIANA   ' ||
        'VANESSA   ' ||
        'MARIANA   ' ||
        'GABRIELA  ' ||
        'VERA      ' ||
        'CLÁUDIA   ' ||
        'SIMONE    ' ||
        'RENATA    ' ||
        'CONCEIÇÃO ' ||
        'BEATRIZ   ' ||
        'LARISSA   ' ||
        'TATIANE   ' ||
        'DÉBORA    ';
    SOBRENOMES =
        'SILVA     ' ||
        'SANTOS    ' ||
        'OLIVEIRA  ' ||
        'SOUZA     ' ||
        'RODRIGUES ' ||
        'FERREIRA  ' ||
        'ALVES     ' ||
        'PEREIRA   ' ||
        'LIMA      ' ||
        'GOMES     ' ||
        'COSTA     ' ||
        'RIBEIRO   ' ||
        'MARTINS   ' ||
        'CARVALHO  ' ||
        'ALMEIDA   ' ||
        'LOPES     ' ||
        'SOARES    ' ||
        'FERNANDES ' ||
        'VIEIRA    ' ||
        'BARBOSA   ' ||
        'ROCHA     ' ||
        'DIAS      ' ||
        'NASCIMENTO' ||
        'ANDRADE   ' ||
        'MOREIRA   ' ||
        'NUNES     ' ||
        'MARQUES   ' ||
        'MACHADO   ' ||
        'MENDES    ' ||
        'FREITAS   ' ||
        'CARDOSO   ' ||
        'RAMOS     ' ||
        'GONÇALVES ' ||
        'SANTANA   ' ||
        'TEIXEIRA  ' ||
        'ARAÚJO    ' ||
        'PINTO     ' ||
        'CORREIA   ' ||
        'CAVALCANTI' ||
        'MONTEIRO  ';
    RAMOS =
        'AUTO PEÇAS      ' ||
        'OFICINA MECÂNICA' ||
        'TRANSPORTES     ' ||
        'AUTO CENTER     ' ||
        'MECÂNICA        ' ||
        'COMERCIAL       ' ||
        'FUNILARIA       ' ||
        'RETÍFICA        ' ||
        'AUTO ELÉTRICA   ' ||
        'LOCADORA        ';
    SUFIXOS =
        'LTDA   ' ||
        'ME     ' ||
        'EIRELI ' ||
        'S/A    ' ||
        'LTDA ME';
    RUAS =
        'RUA DAS FLORES          ' ||
        'RUA SÃO JOSÉ            ' ||
        'AV. BRASIL              ' ||
        'RUA TIRADENTES          ' ||
        'RUA XV DE NOVEMBRO      ' ||
        'AV. GETÚLIO VARGAS      ' ||
        'RUA SETE DE SETEMBRO    ' ||
        'RUA DOM PEDRO II        ' ||
        'RUA DOS ANDRADAS        ' ||
        'AV. DAS NAÇÕES          ' ||
        'RUA BARÃO DO RIO BRANCO ' ||
        'RUA DUQUE DE CAXIAS     ' ||
        'RUA MARECHAL DEODORO    ' ||
        'AV. SANTOS DUMONT       ' ||
        'RUA JOSÉ BONIFÁCIO      ' ||
        'RUA RUI BARBOSA         ' ||
        'RUA DAS PALMEIRAS       ' ||
        'RUA DOS IPÊS            ' ||
        'AV. INDEPENDÊNCIA       ' ||
        'RUA CASTRO ALVES        ';
    BAIRROS =
        'CENTRO            ' ||
        'JARDIM AMÉRICA    ' ||
        'VILA NOVA         ' ||
        'JARDIM PAULISTA   ' ||
        'VILA INDUSTRIAL   ' ||
        'SANTA CRUZ        ' ||
        'BOA VISTA         ' ||
        'JARDIM EUROPA     ' ||
        'PARQUE INDUSTRIAL ' ||
        'SÃO BERNARDO      ' ||
        'VILA MARIANA      ' ||
        'JARDIM DAS ROSAS  ' ||
        'BELA VISTA        ' ||
        'NOVA CAMPINAS     ' ||
        'CIDADE JARDIM     ';
    -- cities, 23 characters each: name 16, state 2, first CEP digits 3, area code 2
    CIDADES =
        'CAMPINAS        SP13019' ||
        'SUMARÉ          SP13119' ||
        'HORTOLÂNDIA     SP13119' ||
        'VALINHOS        SP13219' ||
        'JUNDIAÍ         SP13211' ||
        'PIRACICABA      SP13419' ||
        'LIMEIRA         SP13419' ||
        'AMERICANA       SP13419' ||
        'SÃO PAULO       SP01011' ||
        'SOROCABA        SP18015' ||
        'RIBEIRÃO PRETO  SP14016' ||
        'BELO HORIZONTE  MG30131' ||
        'POUSO ALEGRE    MG37535' ||
        'CURITIBA        PR80041' ||
        'LONDRINA        PR86043' ||
        'RIO DE JANEIRO  RJ20021' ||
        'GOIÂNIA         GO74062' ||
        'UBERLÂNDIA      MG38434';
    I = 1;
    WHILE (I <= N) DO
    BEGIN
        H = MISTURA(I + 2000000);
        H2 = MISTURA(H + 1);

        SOBRENOME1 = TRIM(SUBSTRING(SOBRENOMES FROM MOD(H / 3, 40) * 10 + 1 FOR 10));
        SOBRENOME2 = TRIM(SUBSTRING(SOBRENOMES FROM MOD(H2 / 5, 40) * 10 + 1 FOR 10));
        REG_CIDADE = SUBSTRING(CIDADES FROM MOD(H / 5, 18) * 23 + 1 FOR 23);
        CIDADE = TRIM(SUBSTRING(REG_CIDADE FROM 1 FOR 16));
        DDD = SUBSTRING(REG_CIDADE FROM 22 FOR 2);
        IF (MOD(H2 / 7, 100) < 85) THEN
        BEGIN
            -- a person: distinct 9-digit base (multiplying by a number prime to the range
            -- is a bijection) and the two CPF check digits
            PESSOA = 'F';
            BASE = LPAD(100000000 + MOD(I * 387420489, 899999999), 9, '0');
            S1 = 0;
            S2 = 0;
            J = 1;
            WHILE (J <= 9) DO
            BEGIN
                D = CAST(SUBSTRING(BASE FROM J FOR 1) AS INTEGER);
                S1 = S1 + D * (11 - J);
                S2 = S2 + D * (12 - J);
                J = J + 1;
            END
            V1 = 11 - MOD(S1, 11);
            IF (V1 >= 10) THEN V1 = 0;
            S2 = S2 + V1 * 2;
            V2 = 11 - MOD(S2, 11);
            IF (V2 >= 10) THEN V2 = 0;
            DOC = BASE || V1 || V2;

            IF (MOD(H / 11, 2) = 0) THEN
            BEGIN
                SEXO = 'M';
                PRIMEIRO = TRIM(SUBSTRING(HOMENS FROM MOD(H2 / 13, 30) * 10 + 1 FOR 10));
            END
            ELSE
            BEGIN
                SEXO = 'F';
                PRIMEIRO = TRIM(SUBSTRING(MULHERES FROM MOD(H2 / 13, 30) * 10 + 1 FOR 10));
            END
            NOME = PRIMEIRO || ' ' || SOBRENOME1 || ' ' || SOBRENOME2;
            FANTASIA = NULL;
        END
        ELSE
        BEGIN
            -- a firm: head office (0001) of a distinct 8-digit base, with the CNPJ check digits
            PESSOA = 'J';
            SEXO = NULL;
            BASE = LPAD(10000000 + MOD(I * 43046721, 89999999), 8, '0') || '0001';
            S1 = 0;
            S2 = 0;
            J = 1;
            WHILE (J <= 12) DO
            BEGIN
                D = CAST(SUBSTRING(BASE FROM J FOR 1) AS INTEGER);
                S1 = S1 + D * IIF(J <= 4, 6 - J, 14 - J);
                S2 = S2 + D * IIF(J <= 5, 7 - J, 15 - J);
                J = J + 1;
            END
            V1 = 11 - MOD(S1, 11);
            IF (V1 >= 10) THEN V1 = 0;
            S2 = S2 + V1 * 2;
            V2 = 11 - MOD(S2, 11);
            IF (V2 >= 10) THEN V2 = 0;
            DOC = BASE || V1 || V2;

            FANTASIA = TRIM(SUBSTRING(RAMOS FROM MOD(H2 / 13, 10) * 16 + 1 FOR 16))
                || ' ' || SOBRENOME1;
            NOME = FANTASIA || ' ' || TRIM(SUBSTRING(SUFIXOS FROM MOD(H / 13, 5) * 7 + 1 FOR 7));
        END

        LIMITE = 100 * MOD(H2 / 17, 51);
        BLOQUEADO = 'N';
        INATIVO = 'N';
        IF (MOD(H / 17, 100) < 3) THEN
            BLOQUEADO = 'S';
        ELSE IF (MOD(H / 17, 100) < 5) THEN
            BLOQUEADO = ASCII_CHAR(49 + MOD(H2 / 19, 7));
        IF (MOD(H2 / 23, 100) < 2) THEN
        BEGIN
            INATIVO = 'S';
            BLOQUEADO = 'S';
        END

        INSERT INTO CLIENTES (CODIGOCLI, CPF_CNPJ_CLI, CB_PESSOA, NOME, FANTASIA, RG, IE, DATANASCIMENTO, SEXO,
                              ENDERECO, NUMERO, COMPLEMENTO, BAIRRO, CIDADE, CEP, ESTADO, NACIONALIDADE,
                              TELEFONE, CELULAR, EMAIL, CB_LIMITE_CRED, CB_BLOQUEADO, CB_DATA_BLOC, CB_INATIVO,
                              CB_DATA_INAT, CR_LIMITE, CR_SALDO, CR_ULTIMA_COMPRA, USUARIO, LOJA, DATACADASTRO)
        VALUES (1000000 + :I, :DOC, :PESSOA, :NOME, :FANTASIA,
                IIF(:PESSOA = 'F',
                    LPAD(MOD(:H, 100), 2, '0') || '.' || LPAD(MOD(:H / 100, 1000), 3, '0') || '.'
                        || LPAD(MOD(:H2, 1000), 3, '0') || '-' || MOD(:H2 / 1000, 10),
                    LPAD(MOD(:H, 1000000), 6, '0') || LPAD(MOD(:H2, 1000000), 6, '0')),
                IIF(:PESSOA = 'J', LPAD(MOD(:H, 1000000), 6, '0') || LPAD(MOD(:H2, 1000000), 6, '0'), NULL),
                IIF(:PESSOA = 'F', DATE '1950-01-01' + MOD(:H2 / 29, 20000), DATE '1970-01-01' + MOD(:H2 / 29, 18000)),
                :SEXO,
                TRIM(SUBSTRING(:RUAS FROM MOD(:H / 31, 20) * 24 + 1 FOR 24)),
                1 + MOD(:H2 / 31, 3000),
                IIF(MOD(:H / 37, 5) = 0, 'APTO ' || (11 + MOD(:H2 / 37, 150)), NULL),
                TRIM(SUBSTRING(:BAIRROS FROM MOD(:H2 / 41, 15) * 18 + 1 FOR 18)),
                :CIDADE,
                SUBSTRING(:REG_CIDADE FROM 19 FOR 3) || LPAD(MOD(:H / 43, 100), 2, '0') || '-'
                    || LPAD(MOD(:H2 / 43, 1000), 3, '0'),
                SUBSTRING(:REG_CIDADE FROM 17 FOR 2),
                'BRASILEIRA',
                '(' || :DDD || ')3' || LPAD(MOD(:H / 47, 1000), 3, '0') || '-' || LPAD(MOD(:H2 / 47, 10000), 4, '0'),
                '(' || :DDD || ')9' || LPAD(MOD(:H2 / 53, 10000), 4, '0') || '-' || LPAD(MOD(:H / 53, 10000), 4, '0'),
                REPLACE(REPLACE(LOWER(IIF(:PESSOA = 'F', :SOBRENOME1 || '.' || :SOBRENOME2, :SOBRENOME1)), 'ç', 'c'), 'ú', 'u')
                    || :I || '@email.com.br',
                :LIMITE, :BLOQUEADO,
                IIF(:BLOQUEADO = 'N', NULL, DATE '2020-01-01' + MOD(:H / 59, 1500)),
                :INATIVO,
                IIF(:INATIVO = 'S', DATE '2020-01-01' + MOD(:H / 59, 1500), NULL),
                :LIMITE,
                IIF(:LIMITE = 0, 0, MOD(:H2 / 59, CAST(:LIMITE AS INTEGER))),
                IIF(MOD(:H / 61, 3) = 0, NULL, TIMESTAMP '2022-01-01 08:00:00' + MOD(:H2 / 61, 1000)
                    + MOD(:H / 67, 600) / 1440.0000),
                'IMPORTACAO',
                LPAD(1 + MOD(:H2 / 67, 3), 3, '0'),
                DATE '2012-01-01' + MOD(:H / 71, 4000));
        I = I + 1;
    END

    G = GEN_ID(GEN_CLIENTES, 0);
    IF (G < 1000000 + N) THEN
        G = GEN_ID(GEN_CLIENTES, 1000000 + N - G);
END^

SET TERM ; ^

ALTER INDEX IX_CLIENTES_CPF_CNPJ ACTIVE;
ALTER INDEX IX_CLIENTES_NOME ACTIVE;
ALTER INDEX IX_CLIENTES_FANTASIA ACTIVE;
ALTER INDEX IX_CLIENTES_RG ACTIVE;
ALTER INDEX IX_CLIENTES_ANIVERSARIO ACTIVE;

-- Stored DAVs: 100,000 numbers "B9000001".. / "P9000001".., half quotes, half orders with their
-- header, three items each, all dated 40 days back or more (so a search of the last month finds
-- the store's own DAVs whatever the volume), names and salespeople of their own.
SET TERM ^ ;

EXECUTE BLOCK AS
    DECLARE I INTEGER = 1;
    DECLARE N INTEGER = 100000;
    DECLARE K INTEGER;
    DECLARE NUM VARCHAR(20);
    DECLARE D DATE;
    DECLARE NOME VARCHAR(100);
    DECLARE VEND VARCHAR(20);
BEGIN
    IF (EXISTS (SELECT 1 FROM ORCAMENTO WHERE NUM_ORCA = 'B9000002')) THEN EXIT;
    WHILE (I <= N) DO
    BEGIN
        NUM = IIF(MOD(I, 2) = 0, 'B', 'P') || LPAD(9000000 + I, 7, '0');
        D = DATEADD(-(40 + MOD(I * 7, 700)) DAY TO CURRENT_DATE);
        NOME = 'CLIENTE VOLUME ' || MOD(I * 13, 5000);
        VEND = 'VOL' || MOD(I, 40);
        IF (MOD(I, 2) = 1) THEN
            INSERT INTO PEDIDO_ORCAMENTO (NUM_ORCA_P, VAL, USUARIO, DATA_PEDIDO, HORA_VENDA, CPF_CNPJ_P, VAL_TOTAL, NOME,
                                          STATUS_P, I_FORMA_PAG, STATUS_CONFERIDO)
            VALUES (:NUM, 75.00, :VEND, :D, CAST(:D AS TIMESTAMP), '121', 75.00, :NOME, 'F', 'Dinheiro', 'S');
        K = 1;
        WHILE (K <= 3) DO
        BEGIN
            INSERT INTO ORCAMENTO (NUM_ORCA, CODIGO, DESCRICAO, CODBARRAS, PRECO, QUANTIDADE, SOMA, VAL, USUARIO,
                                   DATA_ORCAMENTO, HORA_VENDA, CPF_CNPJ, VAL_TOTAL, LOJA, NOME, UNIDADES, STATUS)
            VALUES (:NUM, :K, 'ITEM ' || :K, '789895400001' || :K, 25.00, 1, 25.00, 75.00, :VEND, :D,
                    CAST(:D AS TIMESTAMP), '121', 75.00, '001', :NOME, 'PC', 'N');
            K = K + 1;
        END
        I = I + 1;
    END
END^

SET TERM ; ^

-- Receivables: 200,000 of them, 100,000 duplicata instalments and 100,000 post-dated cheques of 20,000 clients
-- (CPF keys "9" + ten digits, ten receivables each), due over two years around today, a third of the past ones
-- written off.
SET TERM ^ ;

EXECUTE BLOCK AS
    DECLARE I INTEGER = 1;
    DECLARE N INTEGER = 100000;
    DECLARE CPF VARCHAR(18);
    DECLARE D DATE;
    DECLARE BAIXA DATE;
BEGIN
    IF (EXISTS (SELECT 1 FROM PARCELA_DP WHERE DP_CUPOM = 'V000000001')) THEN EXIT;
    WHILE (I <= N) DO
    BEGIN
        CPF = '9' || LPAD(MOD(I, 20000), 10, '0');
        D = DATEADD(MOD(I * 7, 720) - 360 DAY TO CURRENT_DATE);
        BAIXA = IIF(D < CURRENT_DATE AND MOD(I, 3) = 0, D, NULL);
        INSERT INTO PARCELA_DP (DP_COD_DUPLICATA, DP_QUANT_PARCELA, DP_VALOR_PARCELA, DP_DATA_VENCIMENTO,
                                DP_BAIXA_PARCELA, DP_CPF_CNPJ_DP, DP_DATA_BAIXA, DP_USUARIO, DP_TIPO_DUPLICATA,
                                DP_CUPOM, DP_COD_BANCO, DP_N_NOTA, LOJA, DP_DATA_EMISSAO, NECF, NCAIXA)
        VALUES (800000 + :I / 5, (MOD(:I, 5) + 1) || ' /5', 50 + MOD(:I * 13, 500), :D, 'N', :CPF, :BAIXA, 'VOL',
                'DP_Simples', 'V' || LPAD(:I, 9, '0'), '341', 'V' || (:I / 5), '001', DATEADD(-30 DAY TO :D), '0000',
                '0000');
        INSERT INTO GERACHEQUE (CODIGOCOMPRA, CPF_CNPJ, NUM_CHEQUE, QUANTCHEQUE, VALOR_CHEQUE, DATA_DEPOSITO,
                                BAIXACHEQUE, DATA_BAIXA, USUARIO, N_CUPOM, NOME_BANCO, CODIGO_BANCO, G_LOJA,
                                DATA_EMISSAO, N_NOTA, NECF, NCAIXA)
        VALUES (900000 + :I / 5, :CPF, 500000 + :I / 5, (MOD(:I, 5) + 1) || ' /5', 40 + MOD(:I * 17, 400), :D, 'N',
                :BAIXA, 'VOL', 'V' || LPAD(:I, 9, '0'), 'BANCO RIO CLARO', '341', '001', DATEADD(-30 DAY TO :D),
                'V' || (:I / 5), '0000', '0000');
        I = I + 1;
    END
END^

SET TERM ; ^

SET STATISTICS INDEX IX_PARCELA_DP_CHAVE_VENC;
SET STATISTICS INDEX IX_GERACHEQUE_CHAVE_DEP;


-- Warranty documents: 100,000 numbers "G9000001".. with two open lines each (a product, and every fifth document a
-- service line "S" in place of the second product), keys from 1,000,001 clear of the demo's; the generators are
-- moved past them.
SET TERM ^ ;

EXECUTE BLOCK AS
    DECLARE I INTEGER = 1;
    DECLARE N INTEGER = 100000;
    DECLARE G INTEGER;
    DECLARE D DATE;
    DECLARE K BIGINT;
BEGIN
    IF (EXISTS (SELECT 1 FROM GARANTIA_FORNECEDOR WHERE COD_GAR = 1000001)) THEN EXIT;
    WHILE (I <= N) DO
    BEGIN
        G = 1000000 + I;
        D = DATEADD(-(10 + MOD(I * 7, 700)) DAY TO CURRENT_DATE);
        INSERT INTO GARANTIA_FORNECEDOR (COD_GAR, CPF_CNPJ, NOME, DATA, DOC, DATA_REMESSA, USUARIO, LOJA, STATUS)
        VALUES (:G, '121', 'CLIENTE VOLUME ' || MOD(:I * 13, 5000), :D, 'G' || LPAD(9000000 + :I, 7, '0'), :D,
                'VOL' || MOD(:I, 40), '002', 'N');
        INSERT INTO GARANTIA_FORNECEDOR_ITEM (COD_ITEM, COD_GAR_I, DATA, CODBARRAS, COD_FABLICA, QUANTIDADE, CUSTO,
                                              DESCRICAO, STATUS, LOJA, UNIDADES, ICMS)
        VALUES (2 * :G - 1000000, :G, :D, '789895400001' || MOD(:I, 9), 'REF-' || MOD(:I, 997), 1 + MOD(:I, 3),
                10 + MOD(:I, 90), 'PECA EM GARANTIA ' || MOD(:I, 997), 'N', '002', 'PC', 18);
        IF (MOD(I, 5) = 0) THEN
            INSERT INTO GARANTIA_FORNECEDOR_ITEM (COD_ITEM, COD_GAR_I, DATA, CODBARRAS, QUANTIDADE, CUSTO, DESCRICAO,
                                                  STATUS, LOJA, UNIDADES)
            VALUES (2 * :G - 999999, :G, :D, 'S' || (1 + MOD(:I, 11)), 1, 25, 'SERVICO EM GARANTIA', 'N', '002', 'UN');
        ELSE
            INSERT INTO GARANTIA_FORNECEDOR_ITEM (COD_ITEM, COD_GAR_I, DATA, CODBARRAS, QUANTIDADE, CUSTO, DESCRICAO,
                                                  STATUS, LOJA, UNIDADES, ICMS)
            VALUES (2 * :G - 999999, :G, :D, '789895400002' || MOD(:I, 9), 1, 15, 'PECA EM GARANTIA', 'N', '002', 'PC', 12);
        I = I + 1;
    END
    K = GEN_ID(GEN_GARANTIA_FORNECEDOR, 0);
    IF (K < 1100000) THEN K = GEN_ID(GEN_GARANTIA_FORNECEDOR, 1100000 - K);
    K = GEN_ID(GEN_GARANTIA_FORNECEDOR_ITEM, 0);
    IF (K < 1200001) THEN K = GEN_ID(GEN_GARANTIA_FORNECEDOR_ITEM, 1200001 - K);
END^

SET TERM ; ^
