#pragma once

// The returns family's paper road as a clerk drives it from the family's first form: the
// returns list takes back an item of the sales invoice and asks for the company's own entry
// note, the entry notes' list issues it and prints it (to a file). The world is the entry
// notes' one (entrada_fixture.h): invoice 9001 of company 1, its client, the return patterns.
// Whoever reads what this family's notes look like afterwards (the road's own checks, the
// reports) starts from here.

#include <memory>

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QStringList>
#include <QTest>

#include "Respostas.h"
#include "TestDatabase.h"
#include "controls/FocusColor.h"
#include "frame/FormsRegistro.h"
#include "notebase/print/ImpressaoNota.h"
#include "notes/ChaveNota.h"
#include "platform/db/Database.h"
#include "platform/files/IniFile.h"
#include "platform/files/Paths.h"
#include "platform/widgets/DbGrid.h"
#include "returns/RegistroDevolucao.h"
#include "returns/TfmManDn1.h"
#include "returns/TfmManDn2.h"
#include "returns/TfmManDn3.h"
#include "returns/TfmManDno.h"
#include "returns/TfmManEn1.h"
#include "returns/TfmManEn2.h"
#include "returns/TfmManEno.h"
#include "returns/TfmManIdn.h"
#include "services/ContextoLogin.h"
#include "services/Globais.h"

namespace estradaDevolucao {

/// Shows a form and makes it the active window, as the clerk finds it.
inline void ativa(QWidget *w)
{
    w->show();
    QApplication::setActiveWindow(w);
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
}

inline void enter(QWidget *w) { QTest::keyClick(w, Qt::Key_Return); }

/// Types over a box's text, as a clerk does after reaching it.
inline void digita(QLineEdit *ed, const QString &texto)
{
    QVERIFY2(ed, qPrintable(texto));
    ed->setFocus();
    ed->selectAll();
    Respostas::teclas(ed, texto);
}

/// The form a menu command opens, shown as the main window would show it.
template <class Form>
std::unique_ptr<QWidget> abreComando(const char *comando, Form **form)
{
    std::unique_ptr<QWidget> w(CriaFormulario(QLatin1String(comando), QString(), nullptr));
    *form = qobject_cast<Form *>(w.get());
    if (*form) {
        (*form)->setAttribute(Qt::WA_DeleteOnClose, false);
        (*form)->resize(1366, 700);
    }
    return w;
}

/// The messages shown since the answers were last cleared, joined by " | ".
inline QString mostradas()
{
    QStringList t;
    for (const Respostas::Mensagem &m : Respostas::mostradas())
        t << m.texto();
    return t.join(QStringLiteral(" | "));
}

/// The paper road's return: its key, the entry note's number the issue step showed, the file
/// the note was printed to.
struct EntradaPapel
{
    ChaveNota chave;
    int numero = 0;
    QString impresso;
};

/// The return's forms a road that failed left open, closed without asking.
inline void fechaAbertas()
{
    if (TfmManDn1 *c = TfmManDn1::aberta()) {
        c->marcaEmitida();
        c->close();
    }
    if (TfmManEn1 *e = TfmManEn1::aberta()) {
        e->DevolucaoConfirmada = QStringLiteral("S");
        e->close();
    }
}

/// The entry notes' list of `comando` (its owner `lista`), F4 on the return of the customer's
/// note `notaCliente`, the entry note's day typed in its header and Enter: the header form,
/// null when it did not open.
inline QPointer<TfmManDn1> abreEntrada(const char *comando, std::unique_ptr<QWidget> &lista, int notaCliente,
                                      const QDate &dia)
{
    TfmManDno *entradas = nullptr;
    lista = abreComando(comando, &entradas);
    if (!entradas)
        return {};
    ativa(entradas);
    if (!entradas->FatDev->locate(QStringLiteral("NUMNFS"), notaCliente))
        return {};
    entradas->grDev->setFocus();
    QTest::keyClick(entradas->grDev, Qt::Key_F4);
    QPointer<TfmManDn1> cab = TfmManDn1::aberta();
    if (!cab)
        return {};
    ativa(cab);
    cab->EdDteDev->setFocus();
    cab->EdDteDev->selectAll();
    QTest::keyClicks(cab->EdDteDev, dia.toString(QStringLiteral("dd/MM/yyyy")));
    enter(cab->EdDteDev);
    return cab;
}

/// The entry note's steps after the first (its header step answered by the caller): the
/// remarks as offered, "Deseja emitir nota fiscal de entrada ?" Sim, the issue at the number
/// proposed (which `numero` gets when the step shows it) and its postings.
inline void respondeEmissaoDaEntrada(int &numero)
{
    Respostas::responde([](QDialog *d) {
        QVERIFY(qobject_cast<TfmManDn3 *>(d));
        QTest::keyClick(d, Qt::Key_F12);
    });
    Respostas::sim(); // "Deseja emitir nota fiscal de entrada ?"
    Respostas::responde([&numero](QDialog *d) {
        auto *idn = qobject_cast<TfmManIdn *>(d);
        QVERIFY(idn);
        numero = idn->EdNroNfs->text().toInt();
        QTest::keyClick(d, Qt::Key_F12);
    });
    Respostas::sim(); // the postings
}

/// As company 1's clerk (paper): the returns list (FAT02040101), F4, invoice 9001 (of order
/// 501), the pattern "DEV-SP", the screws' whole balance by Space (ten at 2,50), the complaint,
/// "Sim" to the entry note; the entry notes' list (FAT02040102), F4 on the return, the note's
/// day typed (`dia`), the nature and the carrier typed in the transport step, the remarks, the
/// number the company proposes, the postings, the print to a file confirmed.
inline void papelComNotaDeEntrada(const QDate &dia, EntradaPapel &out)
{
    QDir().mkpath(Paths::dataDir());
    QDir().mkpath(Paths::settingsDir());
    QFile::remove(QDir(Paths::dataDir()).filePath(QStringLiteral("LINCOL.TXT")));
    QVERIFY(QFile::copy(QDir(TestDatabase::demoDir()).filePath(QStringLiteral("LINCOL.TXT")),
                        QDir(Paths::dataDir()).filePath(QStringLiteral("LINCOL.TXT"))));
    out.impresso = QDir(Paths::settingsDir()).filePath(QStringLiteral("entrada.prn"));
    QFile::remove(out.impresso);
    IniFile ini(Paths::settingsFile(QStringLiteral("Config.ini")));
    ini.writeString(ConfiguracaoImpressaoNota::secao(), QStringLiteral("Destino"), QStringLiteral("Arquivo"));
    ini.writeString(ConfiguracaoImpressaoNota::secao(), QStringLiteral("Arquivo"), out.impresso);
    ContextoAtual().codUsu = 5;
    ContextoAtual().codEmp = 1;
    ContextoAtual().ufEmp = QStringLiteral("SP");
    ContextoAtual().flgDel = QStringLiteral("Nao");
    ContextoAtual().codGUs = 1;
    ContextoAtual().direitos = QStringLiteral("SSSSS");
    gDireitos = QStringLiteral("SSSSS");

    TfmManEno *lista = nullptr;
    const std::unique_ptr<QWidget> wl = abreComando("FAT02040101", &lista);
    QVERIFY(lista);
    ativa(lista);
    QTest::keyClick(lista->grDev, Qt::Key_F4);
    QPointer<TfmManEn1> ed = TfmManEn1::aberta();
    QVERIFY(ed);
    ativa(ed);
    ed->EdNumNfs->setFocus();
    QTest::keyClicks(ed->EdNumNfs, QStringLiteral("9001"));
    Respostas::responde([](QDialog *d) {
        auto *l = d->findChild<QListWidget *>();
        for (int i = 0; l && i < l->count(); ++i)
            if (l->item(i)->text().contains(QStringLiteral("501")))
                l->setCurrentRow(i);
        d->accept();
    });
    enter(ed->EdNumNfs);
    QVERIFY(ed->nota());
    QCOMPARE(ed->nota()->chave.codEmp, 1);
    ativa(ed);
    ed->EdCodPfa->setFocus();
    QTest::keyClicks(ed->EdCodPfa, QStringLiteral("DEV-SP"));
    enter(ed->EdCodPfa);
    ed->EdSerNot->setFocus();
    enter(ed->EdSerNot);
    out.chave = ed->chave();
    QVERIFY(out.chave.seqDev > 0);
    // The screws: the whole balance by Space.
    ed->grFatDv2->setFocus();
    ed->FatDv2->first();
    QTest::keyClick(ed->grFatDv2, Qt::Key_Space);
    QCOMPARE(ed->lbTotDev->text(), QStringLiteral("25,00"));
    Respostas::responde([](QDialog *d) {
        auto *c = qobject_cast<TfmManEn2 *>(d);
        QVERIFY(c);
        c->EdObsMdv->setFocus();
        QTest::keyClicks(c->EdObsMdv, QStringLiteral("rosca danificada"));
        QTest::keyClick(c, Qt::Key_F12);
    });
    Respostas::sim(); // "Confirma a Devolução dos Itens Informados ?"
    Respostas::sim(); // "Deseja Emitir Nota Fiscal de Entrada da Mercadoria ?"
    ativa(ed);
    ed->grFatDv2->setFocus();
    QTest::keyClick(ed->grFatDv2, Qt::Key_F12);
    QTRY_VERIFY(!ed);
    // Confirmed, the return waits for its entry note.
    QCOMPARE(Database::cleaned(Database::scalar(QStringLiteral("select SITDEV from FatDev where ")
                                                    + RegistroDevolucao::condicaoChave(QStringLiteral("FatDev")),
                                                RegistroDevolucao::parametros(out.chave)))
                 .toString(),
             QStringLiteral("Concluido"));

    std::unique_ptr<QWidget> we;
    QPointer<TfmManDn1> cab = abreEntrada("FAT02040102", we, 9001, dia);
    QVERIFY(cab);
    Respostas::responde([](QDialog *d) {
        auto *dn2 = qobject_cast<TfmManDn2 *>(d);
        QVERIFY(dn2);
        digita(dn2->caixa(QStringLiteral("DESNAT")), QStringLiteral("DEVOLUCAO DE VENDA"));
        digita(dn2->caixa(QStringLiteral("NOMTRA")), QStringLiteral("TRANSPORTES RAPIDO"));
        QTest::keyClick(d, Qt::Key_F12);
    });
    int numero = 0;
    respondeEmissaoDaEntrada(numero);
    Respostas::ok();  // "Posicione Nota Fiscal e Pressione ENTER"
    Respostas::sim(); // "Nota Impressa Corretamente"
    QTest::keyClick(cab->grDv2, Qt::Key_F12);
    QTRY_VERIFY2(!cab, qPrintable(mostradas()));
    out.numero = numero;
}

} // namespace estradaDevolucao
