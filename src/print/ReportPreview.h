#pragma once
// "Visualizar Relatório": the pages of a report as images, moved through with the keyboard, printed or saved.
#include "print/ReportDocument.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QScrollArea;

namespace orvia::print {

// Print dialog, then the chosen printer. False when the user cancels (cancelled set) or printing fails.
bool printWithDialog(const ReportDocument& document, QWidget* parent, bool* cancelled = nullptr);

// Writes the report as PDF to path, replacing it whole; false (nothing written) when it cannot.
bool savePdf(const ReportDocument& document, const QString& path);

class ReportPreview : public QDialog {
    Q_OBJECT
public:
    ReportPreview(ReportDocument document, const QString& reportName, QWidget* parent = nullptr);

    int currentPage() const { return page_; }  // 0-based
    int pageCount() const { return document_.pageCount(); }
    void showPage(int page);
    // What "Salvar PDF" does once a file is chosen; shows the error itself.
    bool savePdfTo(const QString& path);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void imprimir();
    void salvarPdf();

    ReportDocument document_;
    QString reportName_;
    int page_ = 0;
    QScrollArea* scroll_ = nullptr;
    QLabel* image_ = nullptr;
    QLabel* pagina_ = nullptr;
    QPushButton* anterior_ = nullptr;
    QPushButton* proxima_ = nullptr;
};

}  // namespace orvia::print
