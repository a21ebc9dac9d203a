#pragma once

#include <optional>

#include <QDate>
#include <QList>
#include <QString>

#include "frame/TfmPadrao.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTabWidget;

/// One document an other-type note refers to: an NF-e by its access key, a fiscal coupon by
/// its printer and counter, or both. `ID_REF` is the row's own key (0: not written yet).
struct ReferenciaNFe
{
    int ID_REF = 0;
    QString NFE_REF, CNPJ;
    QString MODELO, SERIE, NRONFS, CODUF; ///< as typed (whole numbers)
    QString MODELO_ECF, NUM_ECF, NUM_COO, TIPO_IMPRESSAO_ECF;

    bool temNFe() const;   ///< any of the NF-e data typed
    bool temCupom() const; ///< the printer or the counter typed
};

/// The references of one other-type note (company, date and number), in the order they were
/// written, and their writes. Throws DbError.
namespace ReferenciasNFe {
QList<ReferenciaNFe> lista(int codEmp, const QDate &dteGer, int numGer);
/// The refusal of a reference, or none when it may be written.
std::optional<QString> valida(const ReferenciaNFe &r);
/// Writes a new reference (gives it its key) or the changes of one already written: only the
/// columns that differ from `lido` (the row as this desk read it; when not given, as it is now),
/// each guarded by its value read (EscritaGuardada). A row gone or changed meanwhile by another
/// desk is reported (UpdateConflictError), never overwritten.
void grava(int codEmp, const QDate &dteGer, int numGer, ReferenciaNFe &r, const ReferenciaNFe *lido = nullptr);
/// Deletes that one reference, only while it holds what this desk read (`lida`): a row changed
/// by another desk meanwhile (UpdateConflictError, kept) or gone is reported.
void exclui(const ReferenciaNFe &lida);
/// The coupon print type of the NF-e program's settings ([Geral] ModeloImpressao); when it is
/// missing "1" is written there. `aviso` gets what to tell the person when the file could not
/// be written.
QString tipoImpressao(QString *aviso);
}

/// "Quarvel - Fatura Lista de NF Referênciada": the NF-e and fiscal coupons one other-type note
/// refers to, added, changed and deleted one at a time.
class TfmManListaNFeRef : public TfmShowPadrao
{
    Q_OBJECT
public:
    explicit TfmManListaNFeRef(QWidget *parent = nullptr);

    /// Lists the references of the note and shows the dialog modally.
    int MostraReferencias(int codEmp, const QDate &dteGer, int numGer);
    /// Lists without showing.
    void Abre(int codEmp, const QDate &dteGer, int numGer);

    enum class Estado { Consulta, Inclusao, Edicao };
    Estado estado() const { return m_estado; }
    const QList<ReferenciaNFe> &referencias() const { return m_refs; }

    QTabWidget *PageControl1 = nullptr;
    QTableWidget *DBGrid1 = nullptr;
    QTableWidget *DBGrid2 = nullptr;
    QLineEdit *DBEdit5 = nullptr, *edSerie = nullptr, *DBEdit7 = nullptr, *DBEdit8 = nullptr, *DBEdit9 = nullptr,
              *DBEdit10 = nullptr;
    QLineEdit *edNroEcf = nullptr, *edNroCoo = nullptr;
    QComboBox *edModECF = nullptr;
    QPushButton *btnIncluir = nullptr, *btnConcluir = nullptr, *btnExclui = nullptr, *btnFecha = nullptr;
    QLabel *StatusBar1 = nullptr;

    void btnIncluirClick();
    void btnConcluirClick();
    void btnExcluiClick();
    void btnFechaClick();
    /// F2 in the key box: picks one of the NF-e keys of the company's commercial notes and puts
    /// it into the box.
    void DBEdit10KeyDown();
    /// The pick list of those keys; the key taken, or empty when none was.
    QString BuscaChave();

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void relista(int idAtual);
    void mostraLinha();
    void linhaEscolhida(int linha);
    void editou();
    /// A new reference at the end of the list, being typed.
    void comecaInclusao();
    void ajustaBotoes();
    ReferenciaNFe daTela() const;

    int m_codEmp = 0;
    QDate m_dteGer;
    int m_numGer = 0;
    QList<ReferenciaNFe> m_refs;
    int m_linha = -1;
    Estado m_estado = Estado::Consulta;
    bool m_mostrando = false;
};
