#pragma once

#include <QDate>
#include <QHash>

#include "notebase/TfmPassoNota.h"
#include "notebase/print/FonteNotaBanco.h"
#include "notebase/VencimentosNota.h"
#include "platform/db/EscritaGuardada.h"
#include "platform/db/StatementCache.h"
#include "platform/widgets/Application.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

/// What a family declares of its instalment or bank-slip step: the lines' table and columns,
/// and the header's columns the database keeps for them. The header table and its key are the
/// family's own (TipoNota::tabela, colunasChave).
struct ColunasVencimento
{
    QString tabela, seq, nro, pra, dtv, vlp; ///< FatPe3: SEQPE3, NROPE3, PRAPE3, DTVPE3, VLPPE3
    QString data; ///< the header's date the terms count from: FatPed.DTEFAT
    QString total, lancado, saldo, qtd; ///< shown: FatPed TOTGER, LANNOT, SLDNOT, QTPNOT
    /// The sums compared in cents when the step goes on: the note's total and its instalments
    /// (FatPed TOTGER, LANNOT), the amount for bank slips and the slips (TOTDUP, LANDUP); empty
    /// when the family has none (no bank slips then follow).
    QString totalNota, lancadoNota, totalBoletos, lancadoBoletos;
    QString titulo, rotuloTotal;
    PassoNota passo; ///< its place in the note's chain
    bool valorObrigatorio = false; ///< a line of value 0 is refused (instalments)
};

/// The entry of due dates line by line in a grid, the instalment and bank-slip steps of every
/// family that has them (the commercial note's instalments and bank slips, the other-type
/// note's instalments): each line is saved or deleted in a transaction of its own, guarded by
/// what this desk read, and the header's sums are read back after every write.
///
/// Keys: Enter on the grid edits the line, Down on the last line starts a new one, Delete
/// removes the line; in the line, the term gives the due date and the due date the term, F1
/// (bank lookup) and F2 (contains search of banks) in the bank; leaving the line (Enter past
/// the bank) saves it; Esc leaves the line, then the step; F12 from the grid goes on.
///
/// A line's write and the reading back of the header's sums and lines run in one transaction,
/// through statements the step prepares for it; a new line takes its numbers from the lines as
/// they stand in that transaction (not from the sums as this desk read them).
class TfmManVencimentos : public TfmPassoNota
{
    Q_OBJECT
public:
    TfmManVencimentos(const CadeiaNota &cadeia, const ColunasVencimento &colunas,
                      std::span<const TextosVariante> variantes, QWidget *parent);

    bool EmissaoConcluida = false; ///< the note was issued further on: the chain closes

    QTableWidget *grade;
    QLabel *lbTotal, *lbLancado, *lbSaldo;
    QLineEdit *EdPra, *EdDtv, *EdVlp, *EdCodBan, *EdNomBan;
    QPushButton *bRetornar, *bContinuar;

    void EdPraExit();
    void EdDtvExit();
    /// Up in the term: the line is left unsaved (with no line saved yet, the term keeps the focus).
    void EdPraAcima();
    void EdCodBanExit();
    /// F1 or F2 in the bank: the bank chosen in the lookup goes into the line.
    void EdCodBanPesquisa(int tecla);
    void SalvaLinha();
    void bContinuarClick();
    void bRetornarClick();
    bool emLinha() const { return m_emLinha; }

protected:
    void teclaRetornar() override { bRetornarClick(); }
    void teclaContinuar() override { bContinuarClick(); }
    /// F12 goes on from the grid; from a line being typed it does nothing (the button, by the
    /// mouse, leaves the line first).
    bool continuaPorTecla() const override;
    bool teclaDoPasso(QKeyEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;
    void showEvent(QShowEvent *e) override;
    /// Enter on the grid edits the line instead of moving on.
    bool enterFicaNaGrade() const override { return true; }

    /// The step's own check before the totals are compared on Continuar.
    virtual void confereContinuar() {}
    /// Empty when the lines add up as the step wants on Continuar; else the message.
    virtual QString confereTotais();
    /// After a line's write was committed (a family whose note is open elsewhere reads it again).
    virtual void gravou() {}
    /// A term other than 0 goes straight on to the value (bank slips).
    virtual bool pulaVencimento() const { return false; }
    /// Saving the last line after a change opens a new line (bank slips).
    virtual bool novaAposAUltima() const { return false; }
    /// F8 on the step; false when the step has no use for it.
    virtual bool teclaF8() { return false; }
    /// After the totals agree: the next step of the chain (the bank slips when the note has an
    /// amount for them and the step wants them), the issue after the step's question (none when
    /// the person has just declined the slips).
    void continua();
    /// Whether the bank slips of a note that has an amount for them follow (the NF-e asks).
    virtual bool querBoletos() { return true; }
    /// A half-typed line when F12 is pressed: saved (instalments) or dropped (bank slips).
    virtual bool salvaAoContinuar() const = 0;

    void FormShow();
    void recarrega();
    /// Inserts a new line (the parameters of SalvaLinha) and shows the sums and lines after it.
    void insereERecarrega(const QVariantMap &p);
    /// Shows the sums and lines of a reading (sqlLeitura()), already on its first row or not.
    void mostra(QSqlQuery &q, bool naPrimeira);
    /// The reading of the sums and lines: by the key's named parameters, or, with `destinos`
    /// (an "into" list), inside the insert block by its P$0..P$4.
    QString sqlLeitura(const QString &destinos = {}) const;
    /// Runs a statement of the step through its prepared statements (kept while the line's
    /// transaction lasts); throws DbError.
    QSqlQuery &executa(const QString &sql, const QVariantMap &params);
    /// The key's values by column name (the parameters of sqlLeitura()).
    QVariantMap parametrosChave() const;
    void novaLinha();
    void editaLinha();
    void excluiLinha();
    void saiDaLinha();

    ChaveNota m_chave;
    ColunasVencimento m_c;
    QDate m_dteFat;
    int m_qtd = 0;
    VencimentosNota::Totais m_totais; ///< in cents, as last read
    bool m_emLinha = false;
    bool m_saindo = false; ///< Esc or Continuar is leaving the line: it is not saved on the way
    int m_seqEditada = 0; ///< 0: a new line
    int m_bancoConferido = -1; ///< the bank code last found in FinBan (leaving the bank)
    StatementCache m_sql;
    QObject *m_teclaAcima = nullptr; ///< Up in the term, seen before the key preview
    ConexaoEscopo m_foco;            ///< leaving the entry line saves it
    QList<int> m_seqs;    ///< SEQ of each grid row
    QList<int> m_nros;
    /// Term, due date, value and bank of each grid row as read: they guard its update and delete.
    QList<QVariantList> m_lidos;
    /// The write of the grid row `r` by its key, guarded by what was read.
    EscritaGuardada escritaLinha(int r) const;
};

