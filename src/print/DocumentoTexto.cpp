#include "print/DocumentoTexto.h"

#include <QLocale>

#include <cmath>

namespace orvia::print {

QString formatarMascara(const QString& mascara, double numero) {
    const int ponto = mascara.indexOf(u'.');
    const int decimais = ponto < 0 ? 0 : static_cast<int>(mascara.size()) - ponto - 1;
    const bool milhar = mascara.contains(u',');
    const bool negativo = numero < 0;
    const double escala = std::pow(10.0, decimais);
    const auto unidades = static_cast<qlonglong>(std::llround(std::fabs(numero) * escala));
    QString inteira = QString::number(unidades / static_cast<qlonglong>(escala));
    if (milhar)
        for (int i = static_cast<int>(inteira.size()) - 3; i > 0; i -= 3) inteira.insert(i, u'.');
    QString t = inteira;
    if (decimais > 0) {
        const qlonglong fracao = unidades % static_cast<qlonglong>(escala);
        t += u',' + QString::number(fracao).rightJustified(decimais, u'0');
    }
    if (negativo && unidades != 0) t.prepend(u'-');
    return t.rightJustified(mascara.size(), u' ');
}

DocumentoTexto::DocumentoTexto(ConfigPagina config) : config_(std::move(config)) {}

void DocumentoTexto::abrir() {
    paginas_.clear();
    aberto_ = true;
    paginas_.append(QList<QString>(config_.linhas, QString(config_.colunas, u' ')));
    if (aoNovaPagina) aoNovaPagina(1);
}

void DocumentoTexto::texto(int linha, int coluna, const QString& t) {
    if (!aberto_ || paginas_.isEmpty() || linha < 1 || linha > config_.linhas || coluna < 1 || coluna > config_.colunas)
        return;
    QString& l = paginas_.last()[linha - 1];
    const int n = std::min(static_cast<int>(t.size()), config_.colunas - coluna + 1);
    l.replace(coluna - 1, n, t.left(n));
}

void DocumentoTexto::valor(int linha, int coluna, const QString& mascara, double numero) {
    texto(linha, coluna, formatarMascara(mascara, numero));
}

void DocumentoTexto::novaPagina() {
    if (!aberto_) return;
    if (antesNovaPagina) antesNovaPagina(pagina());
    paginas_.append(QList<QString>(config_.linhas, QString(config_.colunas, u' ')));
    if (aoNovaPagina) aoNovaPagina(pagina());
}

void DocumentoTexto::fechar() {
    if (!aberto_) return;
    if (antesNovaPagina) antesNovaPagina(pagina());
    aberto_ = false;
}

QList<QStringList> DocumentoTexto::paginas() const {
    QList<QStringList> r;
    for (const auto& p : paginas_) {
        QStringList linhas;
        for (const QString& l : p) {
            int fim = static_cast<int>(l.size());
            while (fim > 0 && l.at(fim - 1) == u' ') --fim;
            linhas << l.left(fim);
        }
        r << linhas;
    }
    return r;
}

QString DocumentoTexto::comoTexto() const {
    QStringList partes;
    for (const QStringList& p : paginas()) partes << p.join(u'\n');
    return partes.join(QStringLiteral("\n\f\n"));
}

}  // namespace orvia::print
