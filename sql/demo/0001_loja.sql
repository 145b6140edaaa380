-- Demo store: a car-parts chain with its head office (store 001, "DE VIRO") and two branches.
-- Applied once, right after a demo database is created.

INSERT INTO CADASTRO_EMPRESA (ID, RAZAOSOCIAL, FANTASIA, CNPJ, INSCESTADUAL, RG, INSC_MUNICIPAL, ENDERECO, NUMERO, COMPLEMENTO, BAIRRO, MUNICIPIO, CIDADE, CODIGO_MUNICIPIO, UF, CODIGO_UF, CEP, FONE, FAX, CELULAR, EMAIL, RESPONSAVEL, SUBSTITUTOTRIBUTARIO, CONTRIBUINTEIPI, LOJA, DATA_CADASTRO, C_NOME, C_NUMERO_CRC, C_CPF, C_CNPJ, C_ENDERECO, C_NUMERO, C_COMPLEMENTO, C_BAIRRO, C_CIDADE, C_CODIGO_MUNICIPIO, C_UF, C_CEP, C_TELEFONE, C_FAX, P_CPF, P_ENDERECO, P_BAIRRO, P_CIDADE, P_ESTADO, P_CEP, MSG1, MSG2, NIVEL_ESTOQUE)
VALUES (1, 'DE VIRO COMERCIO DE AUTOPECAS LTDA', 'DE VIRO', '23.815.467/0001-95', '244.512.318.110', '244512318110', '1.184.662-3', 'AV. JOSE DE SOUZA CAMPOS', '1450', 'LOJA 1', 'CAMBUI', 'CAMPINAS', 'CAMPINAS', '3509502', 'SP', '35', '13025-320', '(19)3251-4400', '(19)3251-4401', '(19)98123-4400', 'contato@deviro.com.br', 'ANTONIO DE VIRO', 'S', 'N', '001', DATEADD(-6 YEAR TO CURRENT_DATE), 'ESCRITORIO CONTABIL PRIMAVERA S/S', '2SP018455/O-3', '31822074584', '05.831.427/0001-55', 'RUA BARAO DE JAGUARA', '655', 'SALA 42', 'CENTRO', 'CAMPINAS', '3509502', 'SP', '13015-001', '(19)3233-1020', '(19)3233-1021', '10458233765', 'RUA DOS ALECRINS 212', 'JARDIM DAS PAINEIRAS', 'CAMPINAS', 'SP', '13092-150', 'OBRIGADO PELA PREFERENCIA!', 'TROCAS SOMENTE COM A NOTA FISCAL EM ATE 7 DIAS.', '1');

-- The store list. The head office is store 001; branches are reached through their IP
-- and database path (an empty IP means a path on the local server).
INSERT INTO ACESSO_LOJAS (LOJA, RAZAOSOCIAL, FANTASIA, CNPJ, INSCESTADUAL, ENDERECO, NUMERO, COMPLEMENTO, BAIRRO, MUNICIPIO, CEP, UF, FONE, FAX, RESPONSAVEL, USUARIO, IP, DIRETORIO)
VALUES ('001', 'DE VIRO COMERCIO DE AUTOPECAS LTDA', 'DE VIRO', '23.815.467/0001-95', '244.512.318.110', 'AV. JOSE DE SOUZA CAMPOS', '1450', 'LOJA 1', 'CAMBUI', 'CAMPINAS', '13025-320', 'SP', '(19)3251-4400', NULL, 'ANTONIO DE VIRO', 'GERENTE', '127.0.0.1', '/var/lib/firebird/3.0/data/orvia_001.fdb');
INSERT INTO ACESSO_LOJAS (LOJA, RAZAOSOCIAL, FANTASIA, CNPJ, INSCESTADUAL, ENDERECO, NUMERO, COMPLEMENTO, BAIRRO, MUNICIPIO, CEP, UF, FONE, FAX, RESPONSAVEL, USUARIO, IP, DIRETORIO)
VALUES ('002', 'DE VIRO COMERCIO DE AUTOPECAS LTDA', 'DE VIRO TAQUARAL', '23.815.467/0002-76', '244.512.318.128', 'AV. PRINCESA D''OESTE', '980', NULL, 'JARDIM PROENCA', 'CAMPINAS', '13026-150', 'SP', '(19)3254-7700', NULL, 'MARCOS TADEU RIBEIRO', 'GERENTE', '127.0.0.1', '/var/lib/firebird/3.0/data/orvia_002.fdb');
INSERT INTO ACESSO_LOJAS (LOJA, RAZAOSOCIAL, FANTASIA, CNPJ, INSCESTADUAL, ENDERECO, NUMERO, COMPLEMENTO, BAIRRO, MUNICIPIO, CEP, UF, FONE, FAX, RESPONSAVEL, USUARIO, IP, DIRETORIO)
VALUES ('003', 'DE VIRO COMERCIO DE AUTOPECAS LTDA', 'DE VIRO SOUSAS', '23.815.467/0003-57', '244.512.318.136', 'RUA MAESTRO JOSE FRANCISCO', '77', NULL, 'SOUSAS', 'CAMPINAS', '13106-001', 'SP', '(19)3258-1200', NULL, 'LUCIA HELENA MOTA', 'GERENTE', '', '/var/lib/firebird/3.0/data/orvia_003.fdb');

-- Users. SENHA is the password code the program derives from the typed password; the
-- phrase is stored scrambled (each character's code shifted), written here as UTF-8 bytes.
-- Flags not listed keep their default 'N'.
-- VENDEDOR: password 1234; phrase "balcao forte"; client register, counter, service orders, listed as salesperson
INSERT INTO USUARIOS (USUARIO, SENHA, LOJA, NOME, FRASE_SECRETA,
    A3, A44, A46, A93)
VALUES ('VENDEDOR', '1023525', '002', 'CARLOS EDUARDO NUNES', _UTF8 x'C291C290C29BC292C290C29E4FC295C29EC2A1C2A3C294',
    'S', 'S', 'S', 'S');

-- GERENTE: password 9876; phrase "loja forte"; every right except being listed as a salesperson
INSERT INTO USUARIOS (USUARIO, SENHA, LOJA, NOME, FRASE_SECRETA,
    A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12,
    A13, A14, A15, A16, A17, A18, A19, A20, A21, A22, A23, A24,
    A25, A26, A27, A28, A29, A30, A31, A32, A33, A34, A35, A36,
    A37, A38, A39, A40, A41, A42, A43, A44, A45, A46, A47, A48,
    A49, A50, A51, A52, A53, A54, A55, A56, A57, A58, A59, A60,
    A61, A62, A63, A64, A65, A66, A67, A68, A69, A70, A71, A72,
    A73, A74, A75, A76, A77, A78, A79, A80, A81, A82, A83, A84,
    A85, A86, A87, A88, A89, A90, A91, A92, A94, A95, A96, A97,
    A98, A99, A100, A101, A102, A103, A104, A105, A106, A107, A108, A109,
    A110, A111, A112, A113, A114, A115, A116, A117, A118, A119, A120, A121,
    A122, A123, A124, A125, A126, A127, A128, A129, A130, A131, A132, A133,
    A134, A135, A136, A137, A138, A139, A140, A141, A142, A143, A144, A145,
    A146, A147, A148, A149, A150, A151, A152, A153, A154, A155, A156, A157,
    A158, A159, A160, A161, A162, A163, A164, A165, A166, A167, A168, A169,
    A170, A171, A172, A173, A174, A175, A176, A177, A178, A179, A180, A181,
    A182, A183, A184, A185, A186, A187, A188, A189, A190, A191, A192, A193,
    A194, A195, A196, A197, A198, A199, A200)
VALUES ('GERENTE', '6287832', '001', 'RENATA DE VIRO', _UTF8 x'C29BC29EC299C2904FC295C29EC2A1C2A3C294',
    'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S',
    'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S',
    'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S',
    'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S',
    'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S',
    'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S',
    'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S',
    'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S',
    'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S',
    'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S',
    'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S',
    'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S',
    'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S',
    'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S',
    'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S',
    'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S',
    'S', 'S', 'S', 'S', 'S', 'S', 'S');

-- CAIXA: password 5555; no phrase; counter and invoices, no client register
INSERT INTO USUARIOS (USUARIO, SENHA, LOJA, NOME, FRASE_SECRETA,
    A44, A61, A78)
VALUES ('CAIXA', '3655678', '001', 'PAULO HENRIQUE DIAS', '',
    'S', 'S', 'S');

