#pragma once
// What the CFOP list and the carrier search hand to the open invoice screen. The invoice screen implements
// both and passes itself when it opens them; without it (nullptr) they hand nothing over.
#include <QString>
#include <QStringList>

namespace orvia::notas {

class ReceptorCfop {
public:
    virtual ~ReceptorCfop() = default;
    // Puts the code into N_CFOP and the description into N_NATUREZA and focuses the invoice's CFOP field.
    // Throws (db::DbError or any std::exception) when the header is in neither insert nor edit state: the
    // CFOP list shows the text and stays open.
    virtual void Recebe_CFOP(const QString& CF_CODIGO_TRIB, const QString& CF_DESCRICAO) = 0;
};

// A carrier as the note's columns take it (null columns of the carrier come as empty texts).
struct TransportadorEscolhido {
    int TRANS_CODIGO = 0;
    QString TR_RAZAO;     // TRANS_NOME_RAZAO
    QString TR_CNPJ;      // TRANS_CPF_CNPJ
    QString TR_ENDERECO;  // TRANS_ENDERECO and TRANS_NUMERO ("RUA X, 120")
    QString TR_CIDADE;    // TRANS_CIDADE
    QString TR_ESTADO;    // TRANS_UF
    QString TR_INSCEST;   // TRANS_IE_RG
    QString TR_PLACA;     // TRANS_PLACA
    QString TR_TELEFONE;  // TRANS_TEL1
};

class ReceptorTransportadora {
public:
    virtual ~ReceptorTransportadora() = default;
    // Copies the carrier onto the note's page "Transportadora". Throws like Recebe_CFOP; the search stays open.
    virtual void Recebe_Transportadora(const TransportadorEscolhido& t) = 0;
};

// The state codes of the carrier and vehicle drop-downs: the 27 units of the federation.
inline QStringList ufsTransportadora() {
    return {QStringLiteral("SP"), QStringLiteral("MG"), QStringLiteral("RJ"), QStringLiteral("PR"),
            QStringLiteral("RS"), QStringLiteral("SC"), QStringLiteral("RR"), QStringLiteral("AP"),
            QStringLiteral("CE"), QStringLiteral("PA"), QStringLiteral("AC"), QStringLiteral("AM"),
            QStringLiteral("MA"), QStringLiteral("RN"), QStringLiteral("PB"), QStringLiteral("PE"),
            QStringLiteral("PI"), QStringLiteral("RO"), QStringLiteral("AL"), QStringLiteral("SE"),
            QStringLiteral("BA"), QStringLiteral("MT"), QStringLiteral("TO"), QStringLiteral("GO"),
            QStringLiteral("DF"), QStringLiteral("ES"), QStringLiteral("MS")};
}

}  // namespace orvia::notas
