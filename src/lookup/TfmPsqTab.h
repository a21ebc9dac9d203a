#pragma once

#include <QDialog>

class CabecalhoDegrade;
class QLabel;
class QTableWidget;

/// "Tabela de Preços": the five price tables of an item, filled by the caller; Enter or a
/// double-click takes the selected one.
///
/// Caller: create it, fill rows 0 to 4 of StrTab (column 0 "TABELA 01".."TABELA 05", column 1
/// the price), show it (Executa), read NumTabela (0 or less: none) and delete it.
class TfmPsqTab : public QDialog
{
    Q_OBJECT
public:
    explicit TfmPsqTab(QWidget *parent = nullptr);

    int Executa();

    QString Cancelado;
    int NumTabela = 0;

    CabecalhoDegrade *PaintBox = nullptr;
    QLabel *lbTitulo = nullptr;
    QLabel *lbEnter = nullptr;
    QLabel *lbSair = nullptr;
    QTableWidget *StrTab = nullptr;

    /// Fills a row as the caller does: "TABELA 0n" and the price, left-padded to 26 characters.
    void PreencheLinha(int linha, const QString &tabela, const QString &preco);

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void StrTabEscolhe();
};
