#pragma once

// The returns family's paper road as a clerk drives it from the family's first form: the
// returns list takes back an item of the sales invoice and asks for the company's own entry
// note, the entry notes' list issues it and prints it (to a file). The world is the entry
// notes' one (entrada_fixture.h): invoice 9001 of company 1, its client, the return patterns.
// Whoever reads what this family's notes look like afterwards (the road's own checks, the
// reports) starts from here.

#include <memory>
#include <tuple>
#include <utility>

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QList>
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

/// The returns list of `comando` (its owner `lista`), F4, the customer's invoice `notaCliente`
/// typed (where the number names several invoices, the one of order `pedido` picked in the
/// list offered), the pattern `perfil` typed and the series as offered: the entry form on the
/// return's items, null when it did not open. `chave` gets the return's key.
inline QPointer<TfmManEn1> registraPorTeclas(const char *comando, std::unique_ptr<QWidget> &lista, int notaCliente,
                                            int pedido, const QString &perfil, ChaveNota &chave)
{
    TfmManEno *devolucoes = nullptr;
    lista = abreComando(comando, &devolucoes);
    if (!devolucoes)
        return {};
    ativa(devolucoes);
    QTest::keyClick(devolucoes->grDev, Qt::Key_F4);
    QPointer<TfmManEn1> ed = TfmManEn1::aberta();
    if (!ed)
        return {};
    ativa(ed);
    ed->EdNumNfs->setFocus();
    QTest::keyClicks(ed->EdNumNfs, QString::number(notaCliente));
    if (RegistroDevolucao::notasDoNumero(notaCliente).size() > 1)
        Respostas::responde([pedido](QDialog *d) {
            auto *l = d->findChild<QListWidget *>();
            for (int i = 0; l && i < l->count(); ++i)
                if (l->item(i)->text().contains(QString::number(pedido)))
                    l->setCurrentRow(i);
            d->accept();
        });
    enter(ed->EdNumNfs);
    if (!ed->nota() || ed->nota()->chave.numRes != pedido)
        return {};
    ativa(ed);
    ed->EdCodPfa->setFocus();
    QTest::keyClicks(ed->EdCodPfa, perfil);
    enter(ed->EdCodPfa);
    ed->EdSerNot->setFocus();
    enter(ed->EdSerNot);
    chave = ed->chave();
    if (chave.seqDev <= 0)
        return {};
    ed->grFatDv2->setFocus();
    ed->FatDv2->first();
    return ed;
}

/// The quantities returned typed item by item from the first (Enter on the item, the quantity,
/// Enter, Enter past the RMA quantity; where the line opens at the item's CFOP, as an NF-e
/// company's does, `cfop` typed there first); an item of `quantidades` left empty is passed by
/// with the arrow down.
inline void digitaQuantidades(TfmManEn1 *ed, const QStringList &quantidades, const QString &cfop = {})
{
    ed->grFatDv2->setFocus();
    ed->FatDv2->first();
    for (const QString &q : quantidades) {
        if (q.isEmpty()) {
            QTest::keyClick(ed->grFatDv2, Qt::Key_Down);
            continue;
        }
        QTest::keyClick(ed->grFatDv2, Qt::Key_Return);
        QVERIFY(ed->editandoItem());
        if (QApplication::focusWidget() == ed->EdCodCfo) {
            QTest::keyClick(ed->EdCodCfo, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(ed->EdCodCfo, cfop);
            enter(ed->EdCodCfo);
        }
        QTest::keyClick(ed->EdUltQtd, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(ed->EdUltQtd, q);
        enter(ed->EdUltQtd);
        enter(ed->EdQtdRma);
        QVERIFY(!ed->editandoItem());
    }
}

/// F12 on the return's items: the complaint typed, "Confirma a Devolução dos Itens Informados ?"
/// and "Deseja Emitir Nota Fiscal de Entrada da Mercadoria ?" answered Sim; the return is left
/// waiting for its entry note.
inline void confirmaComNotaDeEntrada(QPointer<TfmManEn1> &ed, const QString &reclamacao)
{
    Respostas::responde([reclamacao](QDialog *d) {
        auto *c = qobject_cast<TfmManEn2 *>(d);
        QVERIFY(c);
        c->EdObsMdv->setFocus();
        QTest::keyClicks(c->EdObsMdv, reclamacao);
        QTest::keyClick(c, Qt::Key_F12);
    });
    Respostas::sim(); // "Confirma a Devolução dos Itens Informados ?"
    Respostas::sim(); // "Deseja Emitir Nota Fiscal de Entrada da Mercadoria ?"
    ativa(ed);
    ed->grFatDv2->setFocus();
    QTest::keyClick(ed->grFatDv2, Qt::Key_F12);
    QTRY_VERIFY2(!ed, qPrintable(mostradas()));
}

/// The recipient's billing and delivery address as the NF-e's transport step takes them: its
/// street, number, district, city and postal code, its state and the NF-e city's id.
struct EnderecoNFe
{
    QString tipo, logradouro, numero, bairro, cidade, cep, uf, idCidade;
};

/// The demo's client 401, of São Paulo.
inline EnderecoNFe enderecoPinheiros()
{
    return {QStringLiteral("RUA"), QStringLiteral("DOS PINHEIROS"), QStringLiteral("1500"), QStringLiteral("PINHEIROS"),
            QStringLiteral("SAO PAULO"), QStringLiteral("05422001"), QStringLiteral("SP"), QStringLiteral("1")};
}

/// The NF-e entry note's transport step (TfmManDn2) as the clerk fills it: the nature of the
/// operation, the freight mode, the billing and delivery addresses of `e`, and the charges of
/// `encargos` (a column of the step's boxes, TOTFRT, TOTSEG or TOTDES, and what is typed in it).
inline void preencheTransporteNFe(TfmManDn2 *dn2, const EnderecoNFe &e, const QString &tipoFrete,
                                  const QList<std::pair<QString, QString>> &encargos = {})
{
    digita(dn2->caixa(QStringLiteral("DESNAT")), QStringLiteral("DEVOLUCAO DE VENDA"));
    digita(dn2->caixa(QStringLiteral("TIPFRT")), tipoFrete);
    for (const auto &[coluna, texto] : encargos)
        digita(dn2->caixa(coluna), texto);
    for (const auto &[cobranca, entrega, texto] :
         {std::tuple{"TEFCLI", "TENCLI", e.tipo}, std::tuple{"ENFCLI", "ENDCLI", e.logradouro},
          std::tuple{"NRFCLI", "NUMCLI", e.numero}, std::tuple{"BAFCLI", "BAICLI", e.bairro},
          std::tuple{"CIFCLI", "CIDCLI", e.cidade}, std::tuple{"CEFCLI", "CEPCLI", e.cep}}) {
        digita(dn2->caixa(QLatin1String(cobranca)), texto);
        digita(dn2->caixa(QLatin1String(entrega)), texto);
    }
    for (const char *uf : {"UFFCLI", "UFECLI"}) {
        digita(dn2->caixa(QLatin1String(uf)), e.uf);
        QTest::keyClick(dn2->caixa(QLatin1String(uf)), Qt::Key_Return);
    }
    digita(dn2->caixa(QStringLiteral("ID_FINCIF")), e.idCidade);
    digita(dn2->caixa(QStringLiteral("ID_FINCIE")), e.idCidade);
}

/// The billing and delivery address of the demo's client `cliente` of company 40 (401 of São
/// Paulo, 402 a consumer of São Paulo, 403 of Rio de Janeiro, 404 abroad).
inline EnderecoNFe enderecoDoCliente(int cliente)
{
    switch (cliente) {
    case 402:
        return {QStringLiteral("RUA"), QStringLiteral("AUGUSTA"), QStringLiteral("77"), QStringLiteral("CONSOLACAO"),
                QStringLiteral("SAO PAULO"), QStringLiteral("01305000"), QStringLiteral("SP"), QStringLiteral("1")};
    case 403:
        return {QStringLiteral("AV"), QStringLiteral("BRASIL"), QStringLiteral("8000"), QStringLiteral("PENHA"),
                QStringLiteral("RIO DE JANEIRO"), QStringLiteral("21030001"), QStringLiteral("RJ"), QStringLiteral("6")};
    case 404:
        return {QStringLiteral("AV"), QStringLiteral("CORRIENTES"), QStringLiteral("1234"), QStringLiteral("SAN NICOLAS"),
                QStringLiteral("EXTERIOR"), QString(), QStringLiteral("EX"), QStringLiteral("7")};
    default: return enderecoPinheiros();
    }
}

/// As company 1's clerk (paper): the returns list (FAT02040101), F4, invoice 9001 (of order
/// 501), the pattern "DEV-SP", the screws' whole balance by Space (ten at 2,50), the complaint,
/// "Sim" to the entry note; the entry notes' list (FAT02040102), F4 on the return, the note's
/// day typed (`dia`), the nature and the carrier typed in the transport step (and the charges of
/// `encargos`: a column of the step's boxes, TOTFRT, TOTSEG or TOTDES, and what is typed in it),
/// the remarks, the number the company proposes, the postings, the print to a file confirmed.
inline void papelComNotaDeEntrada(const QDate &dia, EntradaPapel &out,
                                  const QList<std::pair<QString, QString>> &encargos = {})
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

    std::unique_ptr<QWidget> wl;
    QPointer<TfmManEn1> ed = registraPorTeclas("FAT02040101", wl, 9001, 501, QStringLiteral("DEV-SP"), out.chave);
    QVERIFY(ed);
    QCOMPARE(ed->nota()->chave.codEmp, 1);
    // The screws: the whole balance by Space.
    QTest::keyClick(ed->grFatDv2, Qt::Key_Space);
    QCOMPARE(ed->lbTotDev->text(), QStringLiteral("25,00"));
    confirmaComNotaDeEntrada(ed, QStringLiteral("rosca danificada"));
    if (QTest::currentTestFailed())
        return;
    // Confirmed, the return waits for its entry note.
    QCOMPARE(Database::cleaned(Database::scalar(QStringLiteral("select SITDEV from FatDev where ")
                                                    + RegistroDevolucao::condicaoChave(QStringLiteral("FatDev")),
                                                RegistroDevolucao::parametros(out.chave)))
                 .toString(),
             QStringLiteral("Concluido"));

    std::unique_ptr<QWidget> we;
    QPointer<TfmManDn1> cab = abreEntrada("FAT02040102", we, 9001, dia);
    QVERIFY(cab);
    Respostas::responde([encargos](QDialog *d) {
        auto *dn2 = qobject_cast<TfmManDn2 *>(d);
        QVERIFY(dn2);
        digita(dn2->caixa(QStringLiteral("DESNAT")), QStringLiteral("DEVOLUCAO DE VENDA"));
        digita(dn2->caixa(QStringLiteral("NOMTRA")), QStringLiteral("TRANSPORTES RAPIDO"));
        for (const auto &[coluna, texto] : encargos) {
            QVERIFY2(dn2->caixa(coluna), qPrintable(coluna));
            digita(dn2->caixa(coluna), texto);
        }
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
