#pragma once

#include <functional>

#include <QFrame>
#include <QPointer>
#include <QSet>
#include <QToolButton>
#include <QVariant>

#include "platform/db/DataSource.h"

class QKeyEvent;

enum TnavButton { nbBloquear, nbDesBloquear, nbAtualizar, nbInclui, nbExclui, nbSalva, nbCancela, nbNavega, nbImprime, nbFim };
using TnavButtons = QSet<TnavButton>;

/// A flat button of the navigators; the cancel button also answers Esc.
class ThNavSpeed : public QToolButton
{
    Q_OBJECT
public:
    explicit ThNavSpeed(QWidget *parent = nullptr);
    bool CancelaComEsc = false;
};

/// The record navigator: inserts, deletes, saves and cancels records of a query held in
/// cached updates, moves through them, reopens related queries, prints and closes the form.
///
/// Every action that changes data tests the rights string `Permissao` (letters 1 insert,
/// 2 alter, 3 delete, 4 print); a refusal shows its message and ends the handler with the
/// silent abort. Changing a record needs letter 1 (a new one) or 2 (another): the navigator
/// checks it in the query's beforeInsert and beforeEdit, so a refusal comes before the query
/// changes. Each save and each delete is one transaction of its own on dbMain; after a save
/// only the saved row is read again by its key and stays the current record.
class ThDBNavigator : public QFrame, public DataLink
{
    Q_OBJECT
public:
    using Evento = std::function<void(QObject *sender)>;

    explicit ThDBNavigator(QWidget *parent = nullptr);
    ~ThDBNavigator() override;

    Evento OnAtualizar; ///< never raised
    Evento OnUpdates;   ///< after a delete or a save was written
    Evento OnInclui;    ///< before the new record is opened
    Evento OnAltera;    ///< never raised
    Evento OnExclui;
    Evento OnImprime;
    Evento BeforeCancela;
    Evento OnCancela;
    Evento BeforeSalva; ///< before anything is written; the form validates here
    Evento OnSalva;     ///< after the save was written and the record found again

    QString Permissao;
    QString BaseAtualizar; ///< names of the queries the refresh button reopens, one after the other
    QString CampoBusca;    ///< ":FIELD" of the insert statement that finds a new record after a save
    QString DatabaseName;
    bool UsaAppend = false;
    int Tag = 0;           ///< 333: the form deletes by itself (OnExclui, OnUpdates)

    bool Salvar() const { return m_salvar; }
    TnavButtons EnabledButtons() const { return m_enabledButtons; }
    void SetEnabledButtons(const TnavButtons &buttons);
    bool temImpressao() const { return m_comImpressao; }

    void SBAtualizarClick(QObject *sender = nullptr);
    void SBIncluiClick(QObject *sender = nullptr);
    void SBExcluiClick(QObject *sender = nullptr);
    void SBSalvaClick(QObject *sender = nullptr);
    void SBCancelaClick(QObject *sender = nullptr);
    void SBInicioClick(QObject *sender = nullptr);
    void SBAnteriorClick(QObject *sender = nullptr);
    void SBProximoClick(QObject *sender = nullptr);
    void SBUltimoClick(QObject *sender = nullptr);
    void SBImprimeClick(QObject *sender = nullptr);
    void SBFimClick(QObject *sender = nullptr);
    void SBUpdatesClick(QObject *sender = nullptr);

    /// Esc without Shift, Ctrl or Alt while the cancel button is enabled: cancels; true when it did.
    bool TeclaEsc(const QKeyEvent *e);
    /// The form this navigator closes and whose queries it refreshes.
    QWidget *formulario() const;

    ThNavSpeed *navAtualizar, *sbInclui, *sbExclui, *sbSalva, *sbCancela, *sbInicio, *sbAnterior, *sbProximo,
        *sbUltimo, *navImprime, *navFim;

    /// The key of the current record as the save finds it again: field names joined by ";"
    /// and their values.
    static QPair<QString, QVariantList> ChaveDoRegistro(const Query &q, bool inserindo, const QString &campoBusca);

protected:
    ThDBNavigator(QWidget *parent, bool comImpressao);
    void dataEvent(DataEvent event, int row, int column) override;
    void AtualizaBotoes();

private:
    void cria();
    void posiciona();
    bool direito(int letra) const;
    [[noreturn]] void recusa(const QString &texto);
    Query *queryAtiva() const;
    ThNavSpeed *botao(const QString &nome, const QString &dica, int left, void (ThDBNavigator::*acao)(QObject *));

    // --- rights checked before the query changes (its beforeInsert and beforeEdit)
    void ligaQuery();
    void desligaQuery();
    void confereDireito(Query &q, bool inserindo);
    QPointer<Query> m_ligada; ///< the query that carries this navigator's checks

    bool m_comImpressao;
    bool m_salvar = false;
    TnavButtons m_enabledButtons;
    QList<QPair<ThNavSpeed *, TnavButton>> m_botoes;
};

/// The navigator without the print button.
class ThDBNavSpeed : public ThDBNavigator
{
    Q_OBJECT
public:
    explicit ThDBNavSpeed(QWidget *parent = nullptr);
};
