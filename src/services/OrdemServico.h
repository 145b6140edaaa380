#pragma once
// Service orders without their window: document numbers, vehicle plates, the header checks and the writes of an
// order, of its lines and of the quote that mirrors them. Every write that belongs together runs in one transaction.
#include "core/Decimal.h"
#include "db/Connection.h"

#include <QDate>
#include <QString>
#include <functional>
#include <optional>

namespace orvia::services {

// "B" + the number with at least 7 digits, zero-padded: 123 -> B0000123, 12345678 -> B12345678.
QString numeroDocumento(qint64 numero);

// Plates: the old form LLL-9999 and the Mercosul form LLL9L99, upper case.
enum class FormaPlaca { Invalida, Antiga, Mercosul };
// Upper case, blanks out; an old plate typed without its hyphen gets one. Anything else comes back as typed
// (upper case), for the checks to refuse.
QString normalizarPlaca(const QString& texto);
FormaPlaca formaPlaca(const QString& texto);
// The pattern the plate field accepts while typing (both forms, the old one with or without its hyphen).
QString padraoPlaca();

// Dates as typed in the order's fields: dd/mm/yy or dd/mm/yyyy; an unreadable text gives nothing.
std::optional<QDate> lerData(const QString& texto);
QString mostrarData(const QDate& data);  // dd/mm/yy

// The header of an order as typed.
struct CabecalhoOrdem {
    QString cpfCnpj, nome, placa, marca, modelo, ano, cor, km, dataEntrada, horaEntrada, dataTermino, horaTermino,
        obs;
};

enum class CampoOrdem { CpfCnpj, Nome, Placa, Marca, Modelo, DataEntrada, HoraEntrada, Cor };

struct FalhaCabecalho {
    CampoOrdem campo;
    QString mensagem;
};

// The first failed check of "Salvar F2" (novo) or of the header's "Alterar" (alteracao), with its message and the
// field to focus; nothing when the header may be written.
enum class Verificacao { Novo, Alteracao };
std::optional<FalhaCabecalho> verificarCabecalho(const CabecalhoOrdem& c, Verificacao v);

// A line as the entry fields hold it.
struct LinhaOrdem {
    QString codEstoque;     // stock code of the service or part
    QString codigo;         // product or service-type code
    QString descricao;
    Decimal valor;          // line value
    QString mecanico;
    Decimal quantidade;
    Decimal valUnit;
    QString aliquota;       // ISS rate
    QString codFabricante;
    QString localizacao;
    Decimal custo;
};

// The order the lines are written to.
struct OrdemAtual {
    int codigo = 0;
    QString documento;  // "B" number, also the quote's number
    QString cpfCnpj;
    QString nome;
};

// Runs before each statement of a write (tests make one fail there).
using AntesDoPassoServico = std::function<void(const QString& passo)>;

class OrdensServico {
public:
    explicit OrdensServico(db::Connection& conexao) : c_(conexao) {}
    void definirAntesDoPasso(AntesDoPassoServico antes) { antes_ = std::move(antes); }
    db::Connection& conexao() { return c_; }

    // A new open order, numbered with INSERECODSERVICO and INSERECODCUPOM. `usuario` is who the order is written
    // for (the salesperson). Throws on any failure, with nothing written.
    OrdemAtual criar(const CabecalhoOrdem& cab, const QString& usuario);
    void atualizar(int codigo, const CabecalhoOrdem& cab);

    // Whether an open order exists for a plate (in either form).
    bool temOrdemAberta(const QString& placa);
    // Whether the order already has a line of this stock code.
    bool temLinha(int codigo, const QString& codEstoque);

    // The line, its quote line and the quote's total, in one transaction. Returns the line's key.
    int gravarLinha(const OrdemAtual& ordem, const LinhaOrdem& linha, const QString& usuario, const QString& loja);
    // The line of that key and its own quote line, and the quote's total, in one transaction.
    void excluirLinha(const OrdemAtual& ordem, int codServico);

    // Sum of the order's line values (0 with no line).
    Decimal total(int codigo);

    // Sent to quote ("O"), open again ("A") or excluded ("E"), with its lines, in one transaction.
    enum class Estado { Orcamento, Aberta, Excluida };
    void mudarEstado(int codigo, Estado estado, const QString& usuario);

private:
    void passo(const QString& nome) const {
        if (antes_) antes_(nome);
    }
    void gravarTotal(const OrdemAtual& ordem);
    db::Connection& c_;
    AntesDoPassoServico antes_;
};

// Texts of the screen's checks and answers.
namespace textos {
inline const QString kOsAberta = QStringLiteral("Ja possue uma OS em aberto para este veículo !.");
inline const QString kErroInsercao = QStringLiteral("Erro na inserção.");
inline const QString kErroExclusao = QStringLiteral("Erro na Exclusão.");
inline const QString kNaoAutorizado = QStringLiteral("Usuário não autorizado para Exclusão do Serviço!");
}  // namespace textos

}  // namespace orvia::services
