#pragma once

// The road of a note the customer issued, as the clerk records it from the paper: "Notas
// Emitidas pelo Cliente" (FAT02040104) opened by its command, F4, the header typed and left, the
// items typed one by one (catalogue products by their codes, free items, text lines), F5 and the
// document's totals typed, F12 and "Confirma Nota Fiscal do Cliente"; back in the list, Space and
// "Documento Conferido ?" as the clerk checked it, or F6 and the cancellation with its reason.
// Whoever reads what such a note looks like afterwards (the entry's own tests, the files, the
// reports) starts from here. The world (company, client, profile, products) is the caller's.

#include <memory>

#include <QApplication>
#include <QComboBox>
#include <QCheckBox>
#include <QDate>
#include <QLineEdit>
#include <QList>
#include <QMap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTableWidget>
#include <QTest>

#include "Respostas.h"
#include "frame/FormsRegistro.h"
#include "platform/db/Database.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/ModalRunner.h"
#include "returns/TfmManCDc.h"
#include "returns/TfmManDCl.h"
#include "returns/TfmManDc2.h"
#include "services/ContextoLogin.h"

namespace estradaNotaCliente {

/// Types into a field and leaves it with Enter (a box that is not a line edit is only left).
inline void digita(QWidget *w, const QString &texto)
{
    if (auto *e = qobject_cast<QLineEdit *>(w)) {
        e->setFocus();
        e->clear();
        QTest::keyClicks(e, texto);
    }
    QTest::keyClick(w, Qt::Key_Return);
}

/// One line of the customer's note as the clerk types it.
struct Item
{
    QString classe = QStringLiteral("1"); ///< "8" a text line, "9" a free item, else a product
    QString grupo, subgrupo, codigo;       ///< a product's codes as typed
    QString quantidade;                    ///< a product's or a free item's quantity
    QString valor, ipi, icms;              ///< typed over what the product gave; empty: kept
    QString descricao, observacao;         ///< a text line's or a free item's
};

/// The customer's note: its header, its lines and the totals printed on it.
struct Nota
{
    int numero = 0;
    int cliente = 0;
    QString padrao;
    bool saida = false;                  ///< "Tipo de Nota :" "Saida" (else "Entrada", the default)
    QDate emissao;                       ///< "Emissão" when not today's
    QString serie = QStringLiteral("1"); ///< "Série do Documento Fiscal :" (empty: left blank)
    QList<Item> itens;
    QMap<QString, QString> totais;       ///< by column (BASIC1 .. TOTGE1); a total not given is typed 0
    bool conferido = true;               ///< "Documento Conferido ?", set in the list when false
};

/// A note the demo's client 101 (São Paulo) issued to company 1 on the return pattern "DC1202"
/// (CFOP 1.202), as printed: a hundred screws 1/001/0001/00101 at 0,50 (ICMS 18%, IPI 5% of the
/// incoming rules), two hinges 1/001/0002/00101 at the company's 9,90 with the customer's ICMS
/// of 12% typed over the rule's, a text line; its totals: products 69,80, ICMS base 69,80, ICMS
/// 11,38, IPI 2,50, note 72,30.
inline Nota notaDoDemo(int numero, const QDate &emissao = {})
{
    Nota n;
    n.numero = numero;
    n.cliente = 101;
    n.padrao = QStringLiteral("DC1202");
    n.emissao = emissao;
    Item parafuso;
    parafuso.grupo = QStringLiteral("1");
    parafuso.subgrupo = QStringLiteral("1");
    parafuso.codigo = QStringLiteral("101");
    parafuso.quantidade = QStringLiteral("100");
    parafuso.valor = QStringLiteral("0,50");
    Item dobradica = parafuso;
    dobradica.subgrupo = QStringLiteral("2");
    dobradica.quantidade = QStringLiteral("2");
    dobradica.valor.clear();
    dobradica.icms = QStringLiteral("12");
    Item texto;
    texto.classe = QStringLiteral("8");
    texto.descricao = QStringLiteral("MERCADORIA DEVOLVIDA COM AVARIA");
    n.itens = {parafuso, dobradica, texto};
    n.totais = {{QStringLiteral("BASIC1"), QStringLiteral("69,80")}, {QStringLiteral("TOTIC1"), QStringLiteral("11,38")},
                {QStringLiteral("TOTIT1"), QStringLiteral("69,80")}, {QStringLiteral("TOTIP1"), QStringLiteral("2,50")},
                {QStringLiteral("TOTGE1"), QStringLiteral("72,30")}};
    return n;
}

/// The list opened by its menu command, shown and active; null (and the test failed) without it.
inline std::unique_ptr<QWidget> abreLista(TfmManDCl **lista)
{
    std::unique_ptr<QWidget> w(CriaFormulario(QStringLiteral("FAT02040104"), QString(), nullptr));
    *lista = qobject_cast<TfmManDCl *>(w.get());
    if (!*lista) {
        QTest::qFail("FAT02040104 sem lista", __FILE__, __LINE__);
        return {};
    }
    (*lista)->setAttribute(Qt::WA_DeleteOnClose, false);
    (*lista)->show();
    QApplication::setActiveWindow(*lista);
    (*lista)->activateWindow();
    if (!QTest::qWaitForWindowActive(*lista))
        QTest::qFail("lista não ativa", __FILE__, __LINE__);
    return w;
}

/// F4 in the list and the note's header typed and left (the company as proposed, the day of
/// issue as proposed unless the note gives one, the client's seller as it comes, freight as
/// proposed): the entry waits on the first item; null when the header was not stored.
inline TfmManDc2 *entradaNoItem(TfmManDCl *lista, const Nota &n)
{
    QTest::keyClick(lista->grDCl, Qt::Key_F4);
    TfmManDc2 *ed = lista->entrada();
    if (!ed)
        return nullptr;
    if (n.saida) {
        // "Saida" stands above "Entrada" in the list.
        ed->EdTipPfa->setFocus();
        QTest::keyClick(ed->EdTipPfa, Qt::Key_Up);
    }
    digita(ed->EdNroNfs, QString::number(n.numero));
    QTest::keyClick(ed->EdCodEmp, Qt::Key_Return);
    if (n.emissao.isValid())
        digita(ed->EdDteFat, n.emissao.toString(QStringLiteral("dd/MM/yyyy")));
    else
        QTest::keyClick(ed->EdDteFat, Qt::Key_Return);
    digita(ed->EdCodCli, QString::number(n.cliente));
    QTest::keyClick(ed->EdCodVen, Qt::Key_Return);
    QTest::keyClick(ed->EdFrtGer, Qt::Key_Return);
    digita(ed->EdCodPfa, n.padrao);
    if (n.serie.isEmpty())
        QTest::keyClick(ed->EdSerNot, Qt::Key_Return);
    else
        digita(ed->EdSerNot, n.serie);
    return ed;
}

/// The same for a note of number, client and profile alone.
inline TfmManDc2 *entradaNoItem(TfmManDCl *lista, int numero, int cliente, const QString &padrao)
{
    Nota n;
    n.numero = numero;
    n.cliente = cliente;
    n.padrao = padrao;
    n.serie.clear();
    return entradaNoItem(lista, n);
}

/// One line typed in the entry row and left, which stores it; the entry then starts the next.
inline void lancaItem(TfmManDc2 *ed, const Item &i)
{
    QVERIFY(ed->editandoItem());
    const int antes = ed->grDc2->rowCount();
    digita(ed->EdCodClp, i.classe);
    const auto digitaOuMantem = [](QLineEdit *e, const QString &t) {
        if (t.isEmpty())
            QTest::keyClick(e, Qt::Key_Return);
        else
            digita(e, t);
    };
    if (i.classe == QLatin1String("8")) {
        QCOMPARE(ed->focusWidget(), ed->EdDesGe2);
        digita(ed->EdDesGe2, i.descricao);
        digitaOuMantem(ed->EdObsGe2, i.observacao);
    } else {
        if (i.classe != QLatin1String("9")) {
            digita(ed->EdCodGru, i.grupo);
            digita(ed->EdCodSub, i.subgrupo);
            digita(ed->EdCodPro, i.codigo);
        }
        QVERIFY2(ed->focusWidget() == ed->EdQtpGe2, qPrintable(Respostas::ultima().texto()));
        digita(ed->EdQtpGe2, i.quantidade);
        digitaOuMantem(ed->EdVluGe2, i.valor);
        digitaOuMantem(ed->EdIpiGe2, i.ipi);
        digitaOuMantem(ed->EdIcmGe2, i.icms);
        for (QLineEdit *e : {ed->EdCodSt1, ed->EdCodSt2, ed->EdCodUnd})
            QTest::keyClick(e, Qt::Key_Return);
        if (i.classe == QLatin1String("9")) {
            digita(ed->EdDesGe2, i.descricao);
            digitaOuMantem(ed->EdObsGe2, i.observacao);
        }
    }
    QVERIFY2(ed->grDc2->rowCount() == antes + 1, qPrintable(QStringLiteral("item não gravado: ") + Respostas::ultima().texto()));
}

/// Esc leaves the item the entry started; F5 on the first item and the document's ten totals
/// typed in their order (a total not given is typed 0), the last one left.
inline void digitaTotais(TfmManDc2 *ed, const QMap<QString, QString> &totais)
{
    if (ed->editandoItem())
        QTest::keyClick(ed->EdCodClp, Qt::Key_Escape);
    QVERIFY(!ed->editandoItem());
    ed->grDc2->setFocus();
    ed->grDc2->setCurrentCell(0, 0);
    QTest::keyClick(ed->grDc2, Qt::Key_F5);
    QVERIFY(ed->editandoTotais());
    for (QLineEdit *e : std::as_const(ed->EdTotais))
        digita(e, totais.value(e->objectName().mid(2), QStringLiteral("0")));
    QVERIFY(!ed->editandoTotais());
}

/// F12 in the items grid and Sim: the question the entry asked (the plain one, or the typed
/// totals that differ from the items' and "Mesmo Assim ?").
inline QString confirma(TfmManDc2 *ed)
{
    ed->grDc2->setFocus();
    Respostas::sim();
    QTest::keyClick(ed->grDc2, Qt::Key_F12);
    return Respostas::ultima().texto();
}

/// Esc, and Sim to "Deseja Realmente Abandonar a Nota ?": the entry closes.
inline void fechaEntrada(TfmManDCl *lista)
{
    QPointer<TfmManDc2> ed = lista->entrada();
    if (!ed)
        return;
    QWidget *onde = ed->focusWidget() ? ed->focusWidget() : static_cast<QWidget *>(ed->grDc2);
    Respostas::sim();
    QTest::keyClick(onde, Qt::Key_Escape);
    QTRY_VERIFY(!ed);
}

/// The entries a road left open, gone without the abandon question (their notes stay as they
/// are in the database).
inline void fechaAbertas()
{
    QList<QPointer<QWidget>> abertas;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<TfmManDc2 *>(w))
            abertas << w;
    for (const QPointer<QWidget> &w : std::as_const(abertas))
        delete w.data();
}

/// "&Selecionar" with the note's number typed in "No. Nota Fiscal :": the list on that note.
inline void selecionaNaLista(TfmManDCl *lista, int numero)
{
    auto *nro = lista->findChild<QLineEdit *>(QStringLiteral("EdPsqNroNfs"));
    QVERIFY(nro);
    nro->setFocus();
    nro->clear();
    QTest::keyClicks(nro, QString::number(numero));
    QTest::mouseClick(lista->bbPesquisa, Qt::LeftButton);
    QCOMPARE(lista->FatDCl->recordCount(), 1);
}

/// Space on the note in the list, "Documento Conferido ?" set as the clerk checked it by Space
/// on the box, the panel left and "Confirma Alterações ?" Ok.
inline void conferido(TfmManDCl *lista, int numero, bool sim)
{
    selecionaNaLista(lista, numero);
    if (QTest::currentTestFailed())
        return;
    QApplication::setActiveWindow(lista);
    lista->grDCl->setFocus();
    QTest::keyClick(lista->grDCl, Qt::Key_Space);
    QVERIFY(lista->pnDadosNota->isVisible());
    if (lista->EdFlgSin->isChecked() != sim)
        QTest::keyClick(lista->EdFlgSin, Qt::Key_Space);
    QCOMPARE(lista->EdFlgSin->isChecked(), sim);
    Respostas::ok();
    lista->grDCl->setFocus();
    QCOMPARE(Respostas::ultima().texto(), QString("Confirma Alterações ?"));
    QVERIFY(!lista->pnDadosNota->isVisible());
}

/// F6 on the confirmed note in the list, Sim, the reason typed in "Cancelamento de Notas
/// Fiscais", F12 and Sim.
inline void cancelaDaLista(TfmManDCl *lista, int numero, const QString &motivo)
{
    selecionaNaLista(lista, numero);
    if (QTest::currentTestFailed())
        return;
    Respostas::sim(); // "Confirma o Cancelamento da Nota Fiscal ?"
    ModalRunner::enqueue([motivo](QDialog *d) {
        auto *cdc = qobject_cast<TfmManCDc *>(d);
        QVERIFY(cdc);
        QTest::keyClicks(cdc->EdObcGer, motivo);
        Respostas::sim(); // "Deseja Realmente Cancelar a Nota Fiscal ? "
        QTest::keyClick(cdc->EdObcGer, Qt::Key_F12);
    });
    QTest::keyClick(lista->grDCl, Qt::Key_F6);
    QCOMPARE(ModalRunner::pending(), 0);
}

/// What the road left: the question F12 asked, the note's state.
struct Lancada
{
    QString pergunta;
    QString situacao;
};

/// A column of the company's customer note `numero` as it stands.
inline QVariant valor(int empresa, int numero, const char *coluna)
{
    return Database::cleaned(Database::scalar(
        QStringLiteral("Select %1 From FatDCl Where CodEmp = :E and NroNfs = :N").arg(QLatin1String(coluna)),
        {{QStringLiteral("E"), empresa}, {QStringLiteral("N"), numero}}));
}

/// The whole road in the list `lista`, for the user's company: the header, the lines, the
/// totals; confirmed with F12 and the entry closed (`confirmar`), or the entry left open on the
/// note still being entered; "Documento Conferido ?" set in the list when the clerk did not
/// check it.
inline Lancada lanca(TfmManDCl *lista, const Nota &n, bool confirmar = true)
{
    Lancada r;
    QPointer<TfmManDc2> ed = entradaNoItem(lista, n);
    [&] {
        QVERIFY2(ed, "F4 sem entrada");
        QVERIFY2(ed->editandoItem(), qPrintable(QStringLiteral("cabeçalho não gravado: ") + Respostas::ultima().texto()));
    }();
    if (QTest::currentTestFailed())
        return r;
    for (const Item &i : n.itens) {
        lancaItem(ed, i);
        if (QTest::currentTestFailed())
            return r;
    }
    digitaTotais(ed, n.totais);
    if (QTest::currentTestFailed())
        return r;
    if (confirmar) {
        r.pergunta = confirma(ed);
        fechaEntrada(lista);
        if (QTest::currentTestFailed())
            return r;
    }
    if (!n.conferido) {
        conferido(lista, n.numero, false);
        if (QTest::currentTestFailed())
            return r;
    }
    r.situacao = valor(ContextoAtual().codEmp, n.numero, "SitGer").toString().trimmed();
    return r;
}

} // namespace estradaNotaCliente
