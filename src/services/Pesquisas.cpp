/*
 * Gives the other screens a typed way to run the service-type, employee and salesperson searches
 * and get back what was picked, or nothing. One template opens a search screen through ScreenHost
 * on the data module's shared connection. A close callback copies that screen's escolha() into an
 * optional before the host frees the screen. TipoServicoEscolhido formats its money columns with
 * textoDinheiro and turns a chosen service type into field/value pairs for an invoice service
 * line. abrirTiposServico opens the register with no close callback, because it hands nothing
 * back.
 */
#include "Pesquisas.h"

#include "db/DataModule.h"
#include "services/Grade.h"
#include "services/TForm_PFuncionarios.h"
#include "services/TForm_PTServico.h"
#include "services/TForm_PesqFuncionario.h"
#include "services/TForm_TServico.h"
#include "ui/ScreenHost.h"

namespace orvia::services {

QString TipoServicoEscolhido::valorTexto() const {
    return textoDinheiro(VALOR);
}
QString TipoServicoEscolhido::custoTexto() const {
    return textoDinheiro(CUSTO_SERVICO);
}

// Fields are added only for columns that are not null, so the invoice line keeps its old text for
// the rest. S_VALUNIT and S_VALTOTAL get the same text because the quantity is fixed at one.
QList<QPair<QString, QString>> TipoServicoEscolhido::linhaServicoNota() const {
    QList<QPair<QString, QString>> campos;
    if (!DESCRICAO_SERVICO.isNull())
        campos.append({QStringLiteral("S_DESCRICAO"), DESCRICAO_SERVICO.toString().trimmed()});
    if (!VALOR.isNull()) {
        campos.append({QStringLiteral("S_VALUNIT"), valorTexto()});
        campos.append({QStringLiteral("S_VALTOTAL"), valorTexto()});
    }
    // S_CODIGO needs both COD_SERVICO and the stock code, but it writes the stock code.
    // S_CODBARRAS needs only the stock code. Example: COD_SERVICO null and COD_SERV_ESTOQUE "A1"
    // gives S_CODBARRAS "A1" and no S_CODIGO.
    if (!COD_SERVICO.isNull() && !COD_SERV_ESTOQUE.isNull())
        campos.append({QStringLiteral("S_CODIGO"), COD_SERV_ESTOQUE.toString().trimmed()});
    if (!COD_SERV_ESTOQUE.isNull())
        campos.append({QStringLiteral("S_CODBARRAS"), COD_SERV_ESTOQUE.toString().trimmed()});
    if (!SERV_ALIQUOTA.isNull()) campos.append({QStringLiteral("S_AL_ISS"), SERV_ALIQUOTA.toString().trimmed()});
    // Appended on every call, after the others, whatever the columns hold.
    campos.append({QStringLiteral("S_QTDE"), QStringLiteral("1")});
    return campos;
}

namespace {

// Opens screen `Tela` under its class name and reads its pick before the host frees it.
template <typename Tela, typename Escolha>
std::optional<Escolha> pesquisar(const QString& nome, Solicitante quem, const QString& erroAoAbrir, QWidget* parent) {
    // Stays empty when the screen cannot be opened or closes without the callback setting it, so
    // callers see "nothing chosen".
    std::optional<Escolha> escolha;
    // Both lambdas capture locals by reference. This works because the search runs modally and
    // open returns only after the screen has closed.
    ui::ScreenHost::instance().open(
        nome, [&]() -> QDialog* { return new Tela(db::TDM::instance().conexao(), quem, parent); }, erroAoAbrir,
        [&](QDialog* tela) { escolha = static_cast<Tela*>(tela)->escolha(); });
    return escolha;
}

}  // namespace

std::optional<TipoServicoEscolhido> pesquisarTipoServico(Solicitante quem, const QString& erroAoAbrir,
                                                         QWidget* parent) {
    // The class name doubles as the screen name under which ScreenHost registers the search.
    return pesquisar<TForm_PTServico, TipoServicoEscolhido>(QStringLiteral("TForm_PTServico"), quem, erroAoAbrir,
                                                            parent);
}

std::optional<FuncionarioEscolhido> pesquisarFuncionario(Solicitante quem, const QString& erroAoAbrir,
                                                         QWidget* parent) {
    return pesquisar<TForm_PFuncionarios, FuncionarioEscolhido>(QStringLiteral("TForm_PFuncionarios"), quem,
                                                                erroAoAbrir, parent);
}

std::optional<VendedorEscolhido> pesquisarVendedor(Solicitante quem, const QString& erroAoAbrir, QWidget* parent) {
    return pesquisar<TForm_PesqFuncionario, VendedorEscolhido>(QStringLiteral("TForm_PesqFuncionario"), quem,
                                                               erroAoAbrir, parent);
}

void abrirTiposServico(const QString& erroAoAbrir, QWidget* parent) {
    ui::ScreenHost::instance().open(
        QStringLiteral("TForm_TServico"),
        [&]() -> QDialog* { return new TForm_TServico(db::TDM::instance().conexao(), parent); }, erroAoAbrir);
}

}  // namespace orvia::services
