#pragma once

#include <functional>

#include <QDialog>

#include "lookup/ChavesPesquisa.h"

class CabecalhoDegrade;
class QLabel;
class Query;
class TdxColorEdit;

/// The keyed search form that "Iniciais" (TfmAuxIni, starts with) and "Inteligente"
/// (TfmAuxPsq, contains) both are: one search box; Enter runs the block of the key named in
/// TipoPesquisa, which shows that key's lookup dialog over the rows of the typed text and
/// copies the chosen row into the result fields; the form closes once the key's result field
/// shows a choice. Esc closes it at any time.
///
/// Caller: create it, set TipoPesquisa and the inputs the key reads, run it (Executa), read
/// the result fields (the key's own field tells whether something was chosen), delete it.
class TfmAuxPesquisa : public QDialog, public CamposAuxPesquisa
{
    Q_OBJECT
public:
    TfmAuxPesquisa(Chaves::Forma forma, QWidget *owner = nullptr);
    ~TfmAuxPesquisa() override;

    Chaves::Forma forma() const { return m_forma; }

    /// Shows the form modally through the modal runner.
    int Executa();

    /// Esc closes the form; Enter runs the key chain.
    void FormKeyDown(QKeyEvent *e);

    CabecalhoDegrade *PaintBox = nullptr;
    QLabel *Label4 = nullptr;
    TdxColorEdit *EdPsqTexto = nullptr;
    Query *quSql = nullptr; ///< the item keys' barcode step

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *e) override;
    void showEvent(QShowEvent *e) override;

private:
    void executaChave(const Chaves::Chave &chave);
    void executaListaPadrao(const Chaves::Chave &chave);
    void codigoDeBarras();
    void corDoTexto(const QColor &cor);

    Chaves::Forma m_forma;
};

/// The keyed search that a function key opens in a code or name field: F1 "Iniciais" (starts
/// with), F2 "Inteligente" (contains); null for any other key. The caller owns the form.
TfmAuxPesquisa *CriaPesquisaPorTecla(int tecla, QWidget *owner = nullptr);

/// The caller's protocol in one call: F1 or F2 creates the search of `chave`, `prepara` sets
/// its inputs, the person searches, `le` reads the results, and the form is freed (also when
/// an exception passes). False, and nothing shown, for any other key.
bool PesquisaPorTecla(int tecla, QWidget *owner, const QString &chave,
                      const std::function<void(CamposAuxPesquisa &)> &prepara,
                      const std::function<void(const CamposAuxPesquisa &)> &le);
