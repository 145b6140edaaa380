/*
 * NotaDeTeste plays the note side of the payment flow over a shared db::Connection. It finds the
 * note's key from its number once, when it is built, and every later query is keyed by that stored
 * code. The two import hooks only refuse. dadosPagamento and registrarPagamento do the real work:
 * the first reads the header, and the second runs the stored procedure. parcelasGravadas and
 * tipoGravado then read back what the procedure stored.
 */
#pragma once
// A stand-in for the open invoice screen: it reads a stored note and records its payment on the same connection,
// as the invoice screen does, so the receivable saves run against the real procedure and row.
#include "db/Connection.h"
#include "invoices/saida/ImportacaoNota.h"

namespace orvia::test {

class NotaDeTeste : public notas::DestinoNota {
public:
    NotaDeTeste(db::Connection& c, int numero) : c_(c) {
        // The number is looked up only here, so a note renumbered after construction is still
        // reached through cod_.
        cod_ = c_.queryRow(QStringLiteral("select N_COD_NOTA from N_NOTAFISCAL where N_NUM = :N"), {{"N", numero}})
                   .value(QStringLiteral("N_COD_NOTA"))
                   .toInt();
    }
    int cod() const { return cod_; }
    // This is public so a test can check how many times the payment was recorded.
    int registros = 0;

    QString cpfCnpjNota() const override { return {}; }
    // Both import hooks do nothing and report failure with false.
    bool importarOrcamento(const QString&, const QList<notas::LinhaImportada>&,
                           const QList<notas::ParcelaImportada>&) override {
        return false;
    }
    bool importarGarantia(const QList<notas::LinhaImportada>&) override { return false; }
    std::optional<notas::DadosPagamentoNota> dadosPagamento() const override {
        // The header is re-read on each call rather than cached, so it reflects any earlier writes
        // on this connection.
        const db::Row r = c_.queryRow(
            QStringLiteral("select N_NUM, N_CNPJ, N_NOME_RAZAO, N_TOTAL_NOTA from N_NOTAFISCAL where N_COD_NOTA = :C"),
            {{"C", cod_}});
        notas::DadosPagamentoNota d;
        d.codNota = cod_;
        d.numero = r.value(QStringLiteral("N_NUM")).toInt();
        d.cpfCnpj = r.value(QStringLiteral("N_CNPJ")).toString().trimmed();
        d.nome = r.value(QStringLiteral("N_NOME_RAZAO")).toString().trimmed();
        d.total = r.value(QStringLiteral("N_TOTAL_NOTA")).toDecimal(4);
        return d;
    }
    void registrarPagamento(int parcelas, const QString& pago, const QString& tipo) override {
        // The counter is raised before the call, so it still counts a call whose procedure fails.
        ++registros;
        c_.call(QStringLiteral("ATUALIZA_PAGTO_NOTA_ENTRADA"),
                {{"N_COD_NOTA", cod_}, {"N_NUMPARCELAS", parcelas}, {"N_PAGO", pago}, {"N_TIPO_PAGAMENTO", tipo}});
    }

    // N_NUMPARCELAS and N_TIPO_PAGAMENTO as stored (null: -1 and "").
    int parcelasGravadas() const {
        const db::Value v = c_.queryRow(QStringLiteral("select N_NUMPARCELAS from N_NOTAFISCAL where N_COD_NOTA = :C"),
                                        {{"C", cod_}})
                                .value(QStringLiteral("N_NUMPARCELAS"));
        // A null column maps to -1, so an unset count is not mistaken for zero instalments.
        return v.isNull() ? -1 : v.toInt();
    }
    QString tipoGravado() const {
        return c_.queryRow(QStringLiteral("select N_TIPO_PAGAMENTO from N_NOTAFISCAL where N_COD_NOTA = :C"),
                           {{"C", cod_}})
            .value(QStringLiteral("N_TIPO_PAGAMENTO"))
            .toString()
            .trimmed();
    }

private:
    // This is held by reference, so the connection must outlive the object.
    db::Connection& c_;
    int cod_ = 0;
};

}  // namespace orvia::test
