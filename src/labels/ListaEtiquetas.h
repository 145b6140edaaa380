#pragma once
// The label list kept between uses of the label screen (EAN14.xlm in the program folder): one record per label to
// print. Every command that changes it writes the file once, whole (a thousand rows added in one command are one
// write).
#include "db/RecordSet.h"
#include "labels/LayoutsEtiqueta.h"

#include <QList>
#include <QString>

namespace orvia::labels {

class ListaEtiquetas {
public:
    static QList<db::FieldDef> campos();
    // EAN14.xlm in the program folder.
    static QString arquivoPadrao();

    // Opens the file (created empty when missing; a damaged file comes back empty).
    void abrir(const QString& arquivo = arquivoPadrao());
    QString arquivo() const { return arquivo_; }

    db::RecordSet& dados() { return rs_; }
    const db::RecordSet& dados() const { return rs_; }
    int quantidade() const { return rs_.recordCount(); }

    // Appends the labels, then saves. False with the reason when the file could not be written.
    bool adicionar(const QList<RegistroEtiqueta>& novos, QString* erro = nullptr);
    bool excluirAtual(QString* erro = nullptr);
    bool limpar(QString* erro = nullptr);
    bool salvar(QString* erro = nullptr);

    QList<RegistroEtiqueta> registros() const;

private:
    db::RecordSet rs_;
    QString arquivo_;
};

}  // namespace orvia::labels
