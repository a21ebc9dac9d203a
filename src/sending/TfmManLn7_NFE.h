#pragma once

#include <functional>
#include <optional>

#include <QString>

#include "controls/PainelAguarde.h"
#include "lists/TfmListaFiltrada.h"
#include "notes/ChaveNota.h"
#include "notes/TipoNota.h"
#include "sending/EnviarNFeVenda.h"
#include "sending/GradesEnvio.h"
#include "services/NFeUtil.h"

class DataSource;
class FaixaCorrecaoItem;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class Query;
class ThGrid;

/// The send list of a kind of note ("Notas fiscais (Comercial) - Envio da NF-e à SEFAZ" of the
/// commercial notes), its grids declared by the kind's descriptor: the issued electronic notes
/// waiting to be sent, a page at a time in the order of their numbers, with their items, the last answer of the
/// tax authority and the client's e-mail; the counters of the whole set in the header; the search
/// by note number; the send, the NF-e data editor and the service status; the error panel that a
/// send fills with the NF-e program's error file and the busy panel shown while it runs.
class TfmManLn7_NFE : public TfmListaFiltrada, public TelaEnvio, public GradesNotaItens
{
    Q_OBJECT
public:
    /// The list of the kind's notes waiting to be sent (the commercial NF-e by default).
    explicit TfmManLn7_NFE(QWidget *parent = nullptr);
    TfmManLn7_NFE(const TipoNota &tipo, QWidget *parent);
    ~TfmManLn7_NFE() override;

    const TipoNota &tipo() const { return *m_tipo; }
    /// The key of the current note (by the kind's key columns).
    ChaveNota chaveAtual() const;

    // What the send shows here (TelaEnvio).
    void aguarde(const QString &texto) override { MostraAguarde(texto); }
    void erro(const QString &texto) override { MostraErro(texto); }
    void atualiza() override { batualizarClick(); }
    bool completa() override;

    /// What "Enviar nota fiscal" runs on the current note (`servico`: through the NF-e service).
    /// Unset: the send through the NF-e program (EnviarNFeVenda).
    using Envio = std::function<void(TfmManLn7_NFE &lista, bool servico)>;
    static void DefineEnvio(Envio envio);
    /// What "Alterar nota fiscal" opens on the current note, in "ALT" or "VISU" mode. Until the
    /// NF-e data editor is set, the person is told that it is not available.
    using Editor = std::function<void(TfmManLn7_NFE &lista, const QString &modo)>;
    static void DefineEditor(Editor editor);
    /// The service-status request to the NF-e program (verb DISPONIBILIDADE): how the run
    /// ended and what the program answered on its standard output. Tests replace it.
    using Disponibilidade = std::function<ExecucaoPrograma()>;
    static void DefineDisponibilidade(Disponibilidade consulta);
    /// The NF-e program the list runs.
    static QString ProgramaNFe();

    QLabel *pnQtdReg = nullptr;
    QLabel *pnTotReg = nullptr;
    QLineEdit *EdPsqNroNfs = nullptr;
    QPushButton *batualizar = nullptr;
    QLabel *Label3 = nullptr;   ///< the note's last answer of the tax authority
    QLabel *pnCodCli = nullptr;
    QLabel *pnDesPe2 = nullptr; ///< the current item's description and remark
    QLabel *Label4 = nullptr;   ///< the client's e-mail
    QPushButton *bDisponibilidade = nullptr;
    /// The status query of a note that has an access key (marked for a query, or left pending by
    /// a send whose answer did not come): its answer shown.
    QPushButton *bConsultar = nullptr;
    QPushButton *AlteraNFe = nullptr;
    QPushButton *benviar = nullptr;
    QPushButton *ContDPOEC = nullptr, *DPECSEFAZ = nullptr, *btnImprimeDPEC = nullptr; ///< contingency commands, hidden
    QFrame *pn_erro = nullptr;
    QPlainTextEdit *memo_erro = nullptr;
    QPushButton *bt_erro = nullptr;
    PainelAguarde *pnMensag = nullptr;
    /// The item correction strip (Space on the items) of the kinds that have one; null otherwise.
    FaixaCorrecaoItem *pnalterar = nullptr;

    /// The counters of every note waiting to be sent, whatever the search shows.
    void CountRegistros();
    /// The search: the note of the typed number, or every note waiting; then the counters.
    void batualizarClick();
    /// The list and its counters narrowed to one note (its items being corrected), until the
    /// next search.
    void mostraSoANota(const ChaveNota &nota);
    void benviarClick();
    void AlteraNFeClick();
    void bDisponibilidadeClick();
    void bConsultarClick();
    void bt_erroClick();
    /// The contingency commands: issue in DPEC, send a DPEC note to SEFAZ, its DANFE.
    void ContDPOECClick();
    void DPECSEFAZClick();
    void btnImprimeDPECClick();

    /// The error panel in front of the grids, with the text of the NF-e program's error file.
    void MostraErro(const QString &texto);
    /// The same with the file's text (Windows-1252); false when it cannot be read.
    bool MostraArquivoErro(const QString &arquivo);
    /// The busy panel with its text, this form and the main window taking no input meanwhile;
    /// an empty text hides it and gives the input back.
    void MostraAguarde(const QString &texto);
    bool temNota() const;

protected:
    void showEvent(QShowEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void notaMudou();
    /// The list read again (its search and counters), standing on the note when it is still listed
    /// (taken by value: the reading forgets the note just completed, which may be the one given).
    void releNaNota(ChaveNota nota);
    void itemMudou();
    void posicionaPaineis();
    /// The error panel's button takes the focus when the panel is shown.
    void focaErro();
    /// A column of the current note, trimmed; empty without a note or when the kind's list
    /// does not read that column.
    QString textoNota(const QString &coluna) const;
    /// Runs a send started from this list: a note completed during it is shown as written by
    /// one reading of the list when the send ends, unless the send read the list again itself.
    void duranteEnvio(const std::function<void()> &envio);
    void fimDoEnvio();
    void mostraContadores(const ContagemEnvio &c);
    const TipoNota *m_tipo;
    bool m_mostrado = false;
    bool m_emEnvio = false;
    /// The note completed during the send, while the list has not been read again since.
    std::optional<ChaveNota> m_completada;
};
