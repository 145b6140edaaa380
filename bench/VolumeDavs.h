#pragma once
// The stored-DAV volume of the benchmarks: a store of N DAVs older than the lists' samples reach.
#include <QString>

namespace orvia::bench {

// N stored DAVs of three items each, every one older than 40 days (so the samples of the last 30 days return the
// demo's rows on every size), half quotes, half orders with their header; names and salespeople of their own.
inline QString geradorDavs(int n) {
    return QStringLiteral(R"(EXECUTE BLOCK AS
    DECLARE I INTEGER = 1;
    DECLARE N INTEGER = %1;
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
END)")
        .arg(n);
}

}  // namespace orvia::bench
