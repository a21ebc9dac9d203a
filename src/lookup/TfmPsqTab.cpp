/*
 * Shows five price tables in a modal grid and hands back the number of the chosen one. The
 * constructor builds an empty grid, PreencheLinha fills it and Executa runs the dialog. Enter,
 * caught by the event filter, and a double-click both end in StrTabEscolhe, which reads the number
 * out of the text in the first column. That text is therefore data, not just a caption, and its
 * layout must be kept.
 */
#include "lookup/TfmPsqTab.h"

#include <algorithm>

#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QTableWidget>

#include "controls/PintaDegrade.h"
#include "lookup/PopupPadrao.h"
#include "platform/db/Query.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/ModalRunner.h"

TfmPsqTab::TfmPsqTab(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fmPsqTab"));
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    // Columns as wide as what they show in the grid's font: the table's name and its price
    // (26 characters), so no price is cut and the five tables show without scrolling.
    const QFont fonteGrade(QStringLiteral("Courier New"), 10);
    const QFontMetrics fm(fonteGrade);
    const int larguras[3] = {fm.horizontalAdvance(QStringLiteral("TABELA 00")) + 16,
                             fm.horizontalAdvance(QString(26, QLatin1Char('0'))) + 16, 16};
    const int linha = std::max(20, fm.height() + 6);
    const int kLargura = larguras[0] + larguras[1] + larguras[2] + 16;
    PopupUtil::montaMoldura(this, QStringLiteral("Pedidos"), QStringLiteral("Tabela de Preços"),
                            QStringLiteral("Enter-Confirmar Preço"), QStringLiteral("ESC-Sair"), kLargura, 5 * linha + 70,
                            &PaintBox, &lbTitulo, &lbEnter, &lbSair);
    StrTab = new QTableWidget(5, 3, this);
    StrTab->setObjectName(QStringLiteral("StrTab"));
    StrTab->horizontalHeader()->hide();
    StrTab->verticalHeader()->hide();
    StrTab->setSelectionBehavior(QAbstractItemView::SelectRows);
    StrTab->setSelectionMode(QAbstractItemView::SingleSelection);
    StrTab->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StrTab->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    StrTab->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    StrTab->setFont(fonteGrade);
    for (int c = 0; c < 3; ++c)
        StrTab->setColumnWidth(c, larguras[c]);
    // Every cell gets its item here because PreencheLinha writes through item() without checking
    // for null.
    for (int r = 0; r < 5; ++r) {
        StrTab->setRowHeight(r, linha);
        for (int c = 0; c < 3; ++c)
            StrTab->setItem(r, c, new QTableWidgetItem);
    }
    // With both scroll bars off, the height must hold the five rows plus the frame above and
    // below.
    StrTab->setGeometry(6, 32, kLargura - 12, 5 * linha + 2 * StrTab->frameWidth());
    StrTab->setCurrentCell(0, 0);
    StrTab->installEventFilter(this);
    connectGuarded(StrTab, &QAbstractItemView::doubleClicked, this, [this] { StrTabEscolhe(); });
    // Starts as cancelled; only a successful choice changes it, so leaving with ESC keeps "S".
    Cancelado = QStringLiteral("S");
}

int TfmPsqTab::Executa() { return ModalRunner::exec(this); }

void TfmPsqTab::PreencheLinha(int linha, const QString &tabela, const QString &preco)
{
    StrTab->item(linha, 0)->setText(tabela);
    // Padding on the left lines the prices up at the right in the fixed-width font; text longer
    // than 26 characters is not cut.
    StrTab->item(linha, 1)->setText(preco.rightJustified(26, QLatin1Char(' ')));
}

void TfmPsqTab::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    StrTab->setFocus();
}

// Takes Enter from the grid before the table or the dialog handles it. StrTabEscolhe can throw,
// and an exception must not escape into Qt's event loop, hence the guard.
bool TfmPsqTab::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == StrTab && event->type() == QEvent::KeyPress) {
        auto *e = static_cast<QKeyEvent *>(event);
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
            Application::guard([this] { StrTabEscolhe(); });
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfmPsqTab::StrTabEscolhe()
{
    const int linha = StrTab->currentRow();
    const QString texto = linha >= 0 && StrTab->item(linha, 0) ? StrTab->item(linha, 0)->text() : QString();
    // The table's number is the 9th character ("TABELA 03" gives 3).
    const QChar digito = texto.size() >= 9 ? texto.at(8) : QChar();
    // isDigit also accepts digits of other scripts; the second test keeps only '0' to '9', so the
    // subtraction below gives 0 to 9. Short text or no current row leaves a null character and
    // throws, with the dialog still open and both results unchanged.
    if (!digito.isDigit() || digito.unicode() > '9')
        throw ConversionError(QStringLiteral("'%1' não é um número inteiro válido.").arg(digito.isNull() ? QString() : QString(digito)));
    NumTabela = digito.unicode() - '0';
    Cancelado = QStringLiteral("N");
    accept();
}
