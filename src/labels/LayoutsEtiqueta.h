#pragma once
// The label list's records and the thermal label layouts that print them: which elements each label of a
// layout carries, where, in which language's coordinates. The result is the whole job's bytes.
#include "core/Decimal.h"
#include "print/Etiquetadora.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace orvia::labels {

// One label of the list (fields of EAN14.xlm).
struct RegistroEtiqueta {
    QString codBarras;
    QString descricao;
    QString descricao2;
    QString codFabricante;
    Decimal preco{0, 2};
};

enum class ModeloEtiqueta { Gondola, Continua, DuasColunas, DuasColunasPreco, TresColunas };

struct ConfigEtiquetadora {
    print::LinguagemEtiqueta linguagem = print::LinguagemEtiqueta::ZplII;
    int dpi = 203;
    int copias = 1;        // "Nº Copias"
    int avanco = 0;        // AVANCO_ETQ
    bool limparMemoria = true;
};

// Characters `de`..`ate` (from 1) of texto; empty when it is shorter.
QString trecho(const QString& texto, int de, int ate);
// The price as labels show it: "0.00" with the decimal comma.
QString precoEtiqueta(const Decimal& preco);

// The whole job for the list; empty for "Etiqueta 3 Colunas" (which prints nothing) and for an empty list.
QByteArray montarTrabalho(const QList<RegistroEtiqueta>& registros, ModeloEtiqueta modelo,
                          const ConfigEtiquetadora& config);

}  // namespace orvia::labels
