#pragma once

#include <memory>

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QString>
#include <QTemporaryDir>
#include <QTest>

#include "Respostas.h"
#include "TestDatabase.h"
#include "frame/FormsRegistro.h"
#include "platform/widgets/ModalRunner.h"
#include "services/ContextoLogin.h"
#include "services/Globais.h"

/// A fiscal file's window under test: a fresh database of the fixture, company 1 logged in, a
/// folder that takes the file the window proposes, the window opened by its menu command and
/// typed into as a person does.
template <class Janela>
class JanelaArquivoFiscal
{
public:
    void inicia(const QString &fixture)
    {
        LimpaGlobais();
        db = std::make_unique<TestDatabase>(false, fixture);
        pasta = std::make_unique<QTemporaryDir>();
        ContextoLogin &c = ContextoAtual();
        c.codEmp = 1;
        c.codUsu = 1;
        c.ufEmp = QStringLiteral("SP");
        c.flgDel = QStringLiteral("Nao");
        ModalRunner::setStrict(true);
    }

    /// Closes what the case left; answers how many scripted answers no dialog took.
    int encerra()
    {
        delete form;
        const int pendentes = ModalRunner::pending();
        ModalRunner::clear();
        Respostas::limpa();
        db.reset();
        LimpaGlobais();
        return pendentes;
    }

    Janela *abre(const QString &comando, const QString &titulo)
    {
        if (!FormularioDisponivel(comando))
            return nullptr;
        form = qobject_cast<Janela *>(CriaFormulario(comando, titulo, nullptr));
        if (!form)
            return nullptr;
        form->show();
        form->activateWindow();
        QApplication::setActiveWindow(form);
        if (!QTest::qWaitForWindowActive(form))
            return nullptr;
        form->escolheArquivo = [this](const QString &, const QString &nome) { return pasta->filePath(nome); };
        return form;
    }

    static void digita(QLineEdit *caixa, const QString &texto)
    {
        caixa->setFocus();
        caixa->selectAll();
        QTest::keyClicks(caixa, texto);
        QTest::keyClick(caixa, Qt::Key_Tab);
    }

    std::unique_ptr<TestDatabase> db;
    std::unique_ptr<QTemporaryDir> pasta;
    QPointer<Janela> form;
};
