-- Requer o passo 30.
-- One layout per invoice form model, both fitting the common continuous form the demo store buys: the header
-- boxes at the top, the item area below them (goods-only: lines 22 to 41; goods and services: items from line
-- 21, services 12 lines lower), the totals, the carrier and the additional texts at the foot. The demo notes
-- print legibly with either model and any pitch.

INSERT INTO CONFIG (
    CONF_CODIGO, MODE_IMPRE, L2, C2, L3, C3, L4, C4, L5, C5, L6, C6, L7, C7, L8, C8, L9, C9, L10, C10, L11,
    C11, L12, C12, L13, C13, L14, C14, L15, C15, L16, C16, L18, C18, C19, C20, C22, C23, C24, C25, C26, C27,
    L29, C29, L30, C30, L31, C31, L32, C32, L33, C33, L34, C34, L35, C35, C36, L37, C37, L38, C38, L39, C39,
    L40, C40, L41, C41, L42, C42, L43, C43, L44, C44, L45, C45, L46, C46, L47, C47, L48, C48, L49, C49, L50,
    C50, L51, C51, L52, C52, L53, C53, L54, C54, L55, C55, L56, C56, L57, C57, L58, C58, L61, C61, L63, C63,
    L69, LINHA, LINHA2)
VALUES (
    GEN_ID(GEN_CONFIG, 1), 1, 3, 70, 8, 2, 8, 30, 8, 40, 11, 2, 11, 62, 11, 84, 13, 2, 13, 52, 13, 70, 13,
    84, 15, 2, 15, 30, 15, 48, 15, 54, 18, 2, 2, 16, 52, 57, 60, 67, 77, 88, 44, 2, 44, 20, 44, 38, 44, 56,
    44, 76, 46, 2, 46, 20, 38, 46, 56, 46, 76, 50, 2, 50, 50, 50, 56, 50, 66, 50, 72, 52, 2, 52, 44, 52, 66,
    52, 72, 54, 2, 54, 14, 54, 30, 54, 46, 54, 62, 54, 76, 58, 2, 59, 2, 60, 2, 61, 2, 62, 2, 63, 2, 64, 2,
    42, 22, 41);

INSERT INTO CONFIG_SERV (
    CONF_CODIGO, MODE_IMPRE, L1, C1, L2, C2, L3, C3, L4, C4, L5, C5, L6, C6, L7, C7, L8, C8, L9, C9, L10,
    C10, L11, C11, L12, C12, L13, C13, L14, C14, L15, C15, L16, C16, L17, C17, L18, C18, C19, C20, C21, C22,
    C23, C24, C25, C26, C27, C28, C29, C30, C31, C32, L33, C33, L34, C34, L35, C35, L36, C36, L37, C37, L38,
    C38, L39, C39, L40, C40, L41, C41, L42, C42, L43, C43, L44, C44, L45, C45, L46, C46, L47, C47, L48, C48,
    L49, C49, L50, C50, L51, C51, L52, C52, L53, C53, L54, C54, L55, C55, L56, C56, L57, C57, L58, C58, L59,
    C59, L60, C60, L61, C61, L62, C62, L63, C63, L64, C64, L65, C65, L66, C66, L67, C67, L68, C68, L69,
    LINHA1, LINHA2, LINHA3, LINHA4)
VALUES (
    GEN_ID(GEN_CONFIG_SERV, 1), 1, 3, 80, 5, 60, 8, 2, 8, 30, 8, 40, 11, 2, 11, 62, 11, 84, 13, 2, 13, 52,
    13, 68, 13, 84, 15, 2, 15, 26, 15, 42, 15, 48, 15, 84, 17, 2, 2, 16, 50, 59, 64, 67, 71, 81, 92, 2, 50,
    67, 71, 81, 43, 60, 43, 81, 46, 2, 46, 20, 46, 38, 46, 56, 46, 76, 48, 2, 48, 20, 48, 38, 48, 56, 48, 76,
    52, 2, 52, 50, 52, 56, 52, 66, 52, 72, 54, 2, 54, 44, 54, 66, 54, 72, 56, 2, 56, 14, 56, 30, 56, 46, 56,
    62, 56, 76, 59, 2, 60, 2, 61, 2, 62, 2, 63, 2, 64, 2, 65, 2, 66, 2, 69, 80, 31, 21, 28, 12, 0);

-- Note 121 with its approximate-tax text, so it prints straight away.
UPDATE N_NOTAFISCAL SET N_TEXTO5 = 'Trib aprox R$ 98,71 Federal e R$ 56,41 Estadual Fonte: IBPT'
WHERE N_NUM = 121;
