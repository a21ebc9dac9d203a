#pragma once

// The start and end of a case that drives a list window and the editor it opens: a fresh
// database, the login of company 1, the strict modal runner, the list's windows shown as the
// main window would show them; at the end every window gone and no dialog left unanswered.

#include <memory>

#include <QPointer>
#include <QString>
#include <QTest>
#include <QWidget>

#include "Respostas.h"
#include "TestDatabase.h"
#include "platform/widgets/ModalRunner.h"
#include "services/ContextoLogin.h"
#include "services/Globais.h"

namespace listaTeste {

/// The globals cleared, a database made from `fixture`, user 7 of company 1 logged in outside
/// the restricted company mode (its login name `logUsu` when one is given; every right of the
/// command when `direitos`), the strict modal runner, and the windows of `Lista` shown.
template <class Lista>
std::unique_ptr<TestDatabase> inicia(const char *fixture, const QString &logUsu = {}, bool direitos = true)
{
    LimpaGlobais();
    auto db = std::make_unique<TestDatabase>(false, QString::fromUtf8(fixture));
    ContextoLogin &c = ContextoAtual();
    c.codEmp = 1;
    c.codUsu = 7;
    if (!logUsu.isNull())
        c.logUsu = logUsu;
    c.flgDel = QStringLiteral("Nao");
    if (direitos)
        gDireitos = QStringLiteral("SSSSS");
    ModalRunner::setStrict(true);
    Lista::defineMostra([](QWidget *w) { w->show(); });
    return db;
}

/// The end of the case: `fechaEditores` closes the editors still open, then the list, the
/// runner's queue and the answers, the database and the globals go. Fails when a dialog was
/// left waiting for an answer.
template <class Lista, class FechaEditores>
void encerra(QPointer<Lista> &lista, std::unique_ptr<TestDatabase> &db, FechaEditores fechaEditores)
{
    fechaEditores();
    delete lista.data();
    Lista::defineMostra({});
    const int pendentes = ModalRunner::pending();
    ModalRunner::clear();
    Respostas::limpa();
    db.reset();
    LimpaGlobais();
    QCOMPARE(pendentes, 0);
}

} // namespace listaTeste
