// The accounting hand-over files (outgoing FAT030601, incoming FAT030602) and the Nota Fiscal
// Paulista file (FAT0308) over notes that their own forms made, from each family's first form
// by keys: a commercial NF-e sent and authorised (and one cancelled by the cancellation form),
// other-type notes on paper and as NF-e (outgoing and incoming), a return with its paper entry
// note, an RMA note sent and authorised, notes a customer issued recorded in "Notas Emitidas
// pelo Cliente" (confirmed; not checked; cancelled). Each file is made through its own window for the day,
// and each note's line is read against the note as the forms saved it and, for an NF-e, against
// its authorised XML: number, day, CFOP, registration of the client or supplier, totals, ICMS,
// IPI, substitution and the IPI classes. No row of these notes is written here by SQL.

#include <memory>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMap>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include "../cancellation/cancelamento_fixture.h"
#include "../invoice/nfe_comercial_fixture.h"
#include "../returns/entrada_fixture.h"
#include "../returns/estrada_devolucao_fixture.h"
#include "../returns/estrada_devolucao_nfe_fixture.h"
#include "../returns/estrada_nota_cliente_fixture.h"
#include "../rma/rma_envio_fixture.h"
#include "../rma/romaneio_fixture.h"
#include "../sending/envio_fixture.h"
#include "../sending/estrada_outras_fixture.h"
#include "Respostas.h"
#include "TestDatabase.h"
#include "cancellation/RegistroCancelamento.h"
#include "cancellation/TfmManLn3.h"
#include "fiscalfiles/ArquivoNfp.h"
#include "fiscalfiles/RegistroArquivosFiscais.h"
#include "fiscalfiles/TfmManNfp.h"
#include "fiscalfiles/TfmManSda.h"
#include "frame/FormsRegistro.h"
#include "invoice/TiposComerciais.h"
#include "nfe/ContratoNFe.h"
#include "notebase/print/ImpressaoNota.h"
#include "othernotes/EmissaoOutraNota.h"
#include "othernotes/RegistroOutrasNotas.h"
#include "othernotes/TfmManGer.h"
#include "othernotes/TfmManNge.h"
#include "platform/db/Database.h"
#include "platform/db/Decimal.h"
#include "platform/files/Paths.h"
#include "platform/widgets/DateEdit.h"
#include "platform/widgets/ModalRunner.h"
#include "platform/db/Query.h"
#include "returns/RegistroDevolucoes.h"
#include "rma/RegistroRma.h"
#include "rma/TfmManRo1.h"
#include "rma/TfmManRom.h"
#include "sending/RegistroEnvio.h"
#include "services/ContextoLogin.h"
#include "services/Globais.h"
#include "services/NFeUtil.h"

namespace {

/// The families whose notes their forms make for the files.
enum class Familia {
    ComercialPapel,     ///< a commercial paper note of company 1, from "Emissão da Nota Fiscal" to its print
    Comercial,          ///< a commercial NF-e of company 40, from "Emissão da NF-e" to the authorisation
    ComercialCancelada, ///< the same, then cancelled from the cancellation browser
    OutraNFe,           ///< an other-type NF-e (outgoing) of company 40, sent and authorised
    OutraNFeEntrada,    ///< an other-type NF-e of an incoming pattern, sent and authorised
    OutraPapel,         ///< an other-type paper note of company 1, printed
    Devolucao,          ///< a return of company 1 with its own paper entry note, printed
    DevolucaoNFe,       ///< an NF-e return of company 40 whose entry note is an other-type NF-e, sent and authorised
    Romaneio,           ///< an RMA note of company 2, from the packing list to the authorisation
    Cliente,            ///< a note the customer issued to company 1, recorded and confirmed
    ClienteComFrete,    ///< the same with the freight and substitution tax the customer charged typed in its totals
    ClienteNaoConferida,///< the same, "Documento Conferido ?" cleared in the list
    ClienteCancelada    ///< the same, cancelled in the list
};

/// The note as its forms saved it: where it lives and its number.
struct Feita
{
    int empresa = 0;
    int numero = 0;
    QString tabela; ///< FatPed, FatGer, FatDev, CmpNfs, FatDCl
    QString onde;   ///< its key, as a condition on the table
    QByteArray xml; ///< the authorised NF-e; empty for paper
};

/// A column of the note as it stands.
QVariant daNota(const Feita &f, const QString &coluna)
{
    return Database::cleaned(
        Database::scalar(QStringLiteral("select %1 from %2 where %3").arg(coluna, f.tabela, f.onde)));
}

/// An amount in the fixed-width fields: cents, left-padded to 12.
QString doze(const QVariant &v)
{
    const Decimal d = Decimal::fromVariant(Database::cleaned(v)).value_or(Decimal()).rounded(2);
    return QString::number(qAbs(d.units())).rightJustified(12, u'0');
}
QString doze(double v) { return QString::number(qRound64(qAbs(v) * 100)).rightJustified(12, u'0'); }

QString soDigitos(const QString &t)
{
    QString d;
    for (const QChar c : t)
        if (c.isDigit())
            d += c;
    return d;
}

/// A tag's text inside the first element `grupo` of the XML (empty when missing).
QString noGrupo(const QString &xml, const QString &grupo, const QString &tag)
{
    const qsizetype i = xml.indexOf(QStringLiteral("<%1>").arg(grupo));
    if (i < 0)
        return {};
    const qsizetype fim = xml.indexOf(QStringLiteral("</%1>").arg(grupo), i);
    const QRegularExpression re(QStringLiteral("<%1>([^<]*)</%1>").arg(tag));
    const QRegularExpressionMatch m = re.match(xml.mid(i, fim - i));
    return m.hasMatch() ? m.captured(1) : QString();
}

/// The IPI of the XML's items by NCM: base and IPI in cents.
QMap<QString, std::pair<qint64, qint64>> ipiPorNcm(const QString &xml)
{
    QMap<QString, std::pair<qint64, qint64>> r;
    for (qsizetype det = xml.indexOf(QStringLiteral("<det ")); det >= 0;) {
        const qsizetype fim = xml.indexOf(QStringLiteral("</det>"), det);
        const QString item = xml.mid(det, fim - det);
        const QString ncm = noGrupo(item, QStringLiteral("prod"), QStringLiteral("NCM"));
        const QString base = noGrupo(item, QStringLiteral("IPITrib"), QStringLiteral("vBC"));
        const QString ipi = noGrupo(item, QStringLiteral("IPITrib"), QStringLiteral("vIPI"));
        if (!ipi.isEmpty()) {
            auto &v = r[ncm];
            v.first += qRound64(base.toDouble() * 100);
            v.second += qRound64(ipi.toDouble() * 100);
        }
        det = xml.indexOf(QStringLiteral("<det "), fim);
    }
    return r;
}

/// An R1 line's field: its position (from 1) and width.
QString campo(const QString &linha, int posicao, int largura) { return linha.mid(posicao - 1, largura); }

} // namespace

Q_DECLARE_METATYPE(Familia)

class TestRoadsArquivos : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<envio::PastasNFe> m_pastas;
    std::unique_ptr<QTemporaryDir> m_saida;
    QPointer<TfmManGer> m_outras;

    /// The family's note made by its forms in a world of its own.
    void faz(Familia familia, Feita &f);
    /// The accounting file of the direction for company `empresa` and today, made through its
    /// window by keys: its lines (empty when none was written).
    QStringList contabil(const QString &comando, int empresa);
    /// The Nota Fiscal Paulista file of company `empresa` for today, through its window: its
    /// lines; `mensagem` what the window said last.
    QStringList paulista(int empresa, QString &mensagem);

private slots:
    void initTestCase()
    {
        registraArquivosFiscais();
        registraTiposComerciais();
        registraCancelamento();
        registraDevolucoes();
        registraOutrasNotas();
        registraRma();
        RegistraFormulariosEnvio();
    }
    void init();
    void cleanup();
    void contabilDasNotasDosFormularios_data();
    void contabilDasNotasDosFormularios();
    void paulistaDasNotasDosFormularios_data();
    void paulistaDasNotasDosFormularios();
};

void TestRoadsArquivos::init()
{
    TestKit::registraDocumentosAbertos();
    LimpaGlobais();
    qunsetenv(nfe::kVariavelResultado);
    m_saida = std::make_unique<QTemporaryDir>();
    Respostas::limpa();
}

void TestRoadsArquivos::cleanup()
{
    estradaOutras::fechaAberta(m_outras);
    estradaDevolucao::fechaAbertas();
    rmaEnvio::fechaEditores();
    DescartaEditor();
    QApplication::processEvents();
    outras::emissao::restauraImpressaoPapel();
    const int pendentes = ModalRunner::pending();
    ModalRunner::clear();
    Respostas::limpa();
    m_pastas.reset();
    m_db.reset();
    m_saida.reset();
    LimpaGlobais();
    qunsetenv(nfe::kVariavelResultado);
    QCOMPARE(pendentes, 0);
}

void TestRoadsArquivos::faz(Familia familia, Feita &f)
{
    ContextoLogin c = ContextoAtual();
    c.codUsu = 7;
    c.codGUs = 1;
    c.ufEmp = QStringLiteral("SP");
    c.flgDel = QStringLiteral("Nao");
    c.direitos = QStringLiteral("SSSSS");
    gDireitos = QStringLiteral("SSSSS");
    switch (familia) {
    case Familia::ComercialPapel: {
        // The demo's release 1001 of company 1 issued and printed by keys.
        m_db = std::make_unique<TestDatabase>(true);
        c.codEmp = 1;
        ContextoAtual() = c;
        f.numero = nfeComercial::emitePapelDaLista(1001);
        QVERIFY2(f.numero > 0, qPrintable(estradaDevolucao::mostradas()));
        f.empresa = 1;
        f.tabela = QStringLiteral("FatPed");
        f.onde = QStringLiteral("CODEMP = 1 and NUMRES = 1001");
        QCOMPARE(daNota(f, QStringLiteral("FLGIMP")).toString(), QStringLiteral("Sim"));
        return;
    }
    case Familia::Comercial:
    case Familia::ComercialCancelada: {
        // The demo's release 2001 of company 40 issued and sent by keys.
        m_db = std::make_unique<TestDatabase>(true);
        m_pastas = std::make_unique<envio::PastasNFe>(QStringLiteral(QUARVEL_NFE_PROGRAMA));
        c.codEmp = 40;
        c.seqImp = 40;
        ContextoAtual() = c;
        QVERIFY(nfeComercial::emiteDaLista(2001));
        f.xml = nfeComercial::enviaDaLista(2001, m_pastas->retorno);
        QVERIFY(!f.xml.isEmpty());
        f.empresa = 40;
        f.numero = nfeComercial::daFatura(2001, "NRONFS").toInt();
        f.tabela = QStringLiteral("FatPed");
        f.onde = QStringLiteral("CODEMP = 40 and NUMRES = 2001");
        if (familia == Familia::ComercialCancelada) {
            cancelamento::cancelaPeloNavegador(f.numero, "FP", "pedido cancelado pelo cliente");
            if (QTest::currentTestFailed())
                return;
            QCOMPARE(daNota(f, QStringLiteral("SITFAT")).toString(), QStringLiteral("Cancelado"));
        }
        return;
    }
    case Familia::OutraNFe:
    case Familia::OutraNFeEntrada: {
        m_db = std::make_unique<TestDatabase>(true);
        m_pastas = std::make_unique<envio::PastasNFe>(QStringLiteral(QUARVEL_NFE_PROGRAMA));
        c.codEmp = 40;
        ContextoAtual() = c;
        estradaOutras::Nota n;
        n.cst = QStringLiteral("49");
        if (familia == Familia::OutraNFeEntrada) {
            n.padrao = QStringLiteral("OT1949");
            n.entrada = true;
            n.natureza = QStringLiteral("OUTRAS ENTRADAS");
            n.cst.clear();
        }
        estradaOutras::Emitida emitida;
        estradaOutras::emiteEEnvia(m_outras, *m_pastas, n, emitida);
        if (QTest::currentTestFailed())
            return;
        f.empresa = 40;
        f.numero = emitida.numero;
        f.xml = emitida.xml;
        f.tabela = QStringLiteral("FatGer");
        f.onde = QStringLiteral("CODEMP = 40 and NRONFS = %1").arg(f.numero);
        return;
    }
    case Familia::OutraPapel: {
        m_db = std::make_unique<TestDatabase>(true);
        ContextoAtual() = c;
        estradaOutras::emitePapelDoDemo(m_outras, f.numero);
        f.empresa = 1;
        f.tabela = QStringLiteral("FatGer");
        f.onde = QStringLiteral("CODEMP = 1 and NRONFS = %1").arg(f.numero);
        return;
    }
    case Familia::Devolucao: {
        m_db = std::make_unique<TestDatabase>(false, EntradaFixture::sql());
        ContextoAtual() = c;
        estradaDevolucao::EntradaPapel feita;
        estradaDevolucao::papelComNotaDeEntrada(QDate::currentDate(), feita);
        if (QTest::currentTestFailed())
            return;
        f.empresa = 1;
        f.numero = feita.numero;
        f.tabela = QStringLiteral("FatDev");
        f.onde = QStringLiteral("CODEMP = 1 and NRONFS = %1").arg(f.numero);
        return;
    }
    case Familia::DevolucaoNFe: {
        // The demo's release 2001 sold and sent, forty screws back on "Itens Devolvidos - NF-e",
        // the entry note the database makes as an other-type NF-e issued and sent.
        m_db = std::make_unique<TestDatabase>(true);
        m_pastas = std::make_unique<envio::PastasNFe>(QStringLiteral(QUARVEL_NFE_PROGRAMA));
        c.codEmp = 40;
        ContextoAtual() = c;
        estradaDevolucaoNFe::Feita feita;
        estradaDevolucaoNFe::notaEmOutrosTipos(*m_pastas, estradaDevolucaoNFe::Devolucao(), feita);
        if (QTest::currentTestFailed())
            return;
        f.empresa = 40;
        f.numero = feita.numero;
        f.xml = feita.xml;
        QVERIFY(!f.xml.isEmpty());
        f.tabela = QStringLiteral("FatGer");
        f.onde = QStringLiteral("CODEMP = 40 and NRONFS = %1").arg(f.numero);
        return;
    }
    case Familia::Romaneio: {
        m_db = std::make_unique<TestDatabase>(false, QString::fromUtf8(kRomaneioFixture) + QString::fromUtf8(rmaEnvio::kEnvio)
                                                         + QString::fromUtf8(rmaEnvio::kEstoqueEnvio));
        m_pastas = std::make_unique<envio::PastasNFe>(QStringLiteral(QUARVEL_NFE_PROGRAMA));
        ContextoAtual() = c;
        f.xml = rmaEnvio::emiteEEnviaNota1(m_pastas->retorno);
        if (QTest::currentTestFailed())
            return;
        f.empresa = 2;
        f.numero = 1;
        f.tabela = QStringLiteral("CmpNfs");
        f.onde = QStringLiteral("CODEMP = 2 and NRONFS = 1");
        QVERIFY(!f.xml.isEmpty());
        return;
    }
    case Familia::Cliente:
    case Familia::ClienteComFrete:
    case Familia::ClienteNaoConferida:
    case Familia::ClienteCancelada: {
        m_db = std::make_unique<TestDatabase>(true);
        c.codEmp = 1;
        ContextoAtual() = c;
        TfmManDCl *lista = nullptr;
        std::unique_ptr<QWidget> w = estradaNotaCliente::abreLista(&lista);
        if (!lista)
            return;
        estradaNotaCliente::Nota n = estradaNotaCliente::notaDoDemo(7401 + int(familia) - int(Familia::Cliente));
        n.conferido = familia != Familia::ClienteNaoConferida;
        if (familia == Familia::ClienteComFrete) {
            n.totais.insert(QStringLiteral("TOTFRT"), QStringLiteral("5,00"));
            n.totais.insert(QStringLiteral("BASSU1"), QStringLiteral("40,00"));
            n.totais.insert(QStringLiteral("TOTSU1"), QStringLiteral("2,40"));
            n.totais.insert(QStringLiteral("TOTGE1"), QStringLiteral("79,70"));
        }
        QCOMPARE(estradaNotaCliente::lanca(lista, n).situacao, QString("Faturado"));
        if (familia == Familia::ClienteCancelada)
            estradaNotaCliente::cancelaDaLista(lista, n.numero, QStringLiteral("nota digitada em duplicidade"));
        if (QTest::currentTestFailed())
            return;
        f.empresa = 1;
        f.numero = n.numero;
        f.tabela = QStringLiteral("FatDCl");
        f.onde = QStringLiteral("CODEMP = 1 and NRONFS = %1").arg(n.numero);
        return;
    }
    }
}

QStringList TestRoadsArquivos::contabil(const QString &comando, int empresa)
{
    Respostas::limpa();
    std::unique_ptr<QWidget> w(CriaFormulario(comando, QStringLiteral("Contabilidade"), nullptr));
    auto *fm = qobject_cast<TfmManSda *>(w.get());
    [&] { QVERIFY(fm); }();
    if (!fm)
        return {};
    fm->show();
    fm->activateWindow();
    QApplication::setActiveWindow(fm);
    [&] { QVERIFY(QTest::qWaitForWindowActive(fm)); }();
    const QString hoje = QDate::currentDate().toString(QStringLiteral("ddMMyyyy"));
    fm->EdPsqCodEmp->setFocus();
    QTest::keyClicks(fm->EdPsqCodEmp, QString::number(empresa));
    QTest::keyClick(fm->EdPsqCodEmp, Qt::Key_Tab);
    fm->EdDteFat1->setFocus();
    QTest::keyClicks(fm->EdDteFat1, hoje);
    fm->EdDteFat2->setFocus();
    QTest::keyClicks(fm->EdDteFat2, hoje);
    fm->EdPsqApeArq->setFocus();
    fm->EdPsqApeArq->selectAll();
    QTest::keyClicks(fm->EdPsqApeArq, QStringLiteral("ROADS"));
    Respostas::ok(); // what a search that finds nothing says
    fm->bbPesquisa->setFocus();
    QTest::keyClick(fm->bbPesquisa, Qt::Key_Return);
    QApplication::processEvents();
    if (!fm->bConfirma->isEnabled()) {
        ModalRunner::clear();
        Respostas::limpa();
        return {};
    }
    Respostas::limpa();
    const QString caminho = QDir(m_saida->path()).filePath(QStringLiteral("ROADS") + fm->EdPsqTipArq->text().trimmed());
    Respostas::ok(); // "Confirma Envio das Informações"
    ModalRunner::enqueue([caminho](QDialog *dlg) {
        auto *dialogo = qobject_cast<QFileDialog *>(dlg);
        QVERIFY(dialogo);
        auto *nome = dialogo->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        QVERIFY(nome);
        nome->clear();
        QTest::keyClicks(nome, caminho);
        QTest::keyClick(nome, Qt::Key_Return);
    });
    Respostas::ok(); // the file written
    fm->bConfirma->setFocus();
    QTest::keyClick(fm->bConfirma, Qt::Key_Return);
    QApplication::processEvents();
    [&] {
        QCOMPARE(ModalRunner::pending(), 0);
        QVERIFY2(Respostas::ultima().texto().startsWith(QStringLiteral("Arquivo ")), qPrintable(Respostas::ultima().texto()));
    }();
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly))
        return {};
    QString texto = QString::fromLatin1(arquivo.readAll());
    return texto.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}

QStringList TestRoadsArquivos::paulista(int empresa, QString &mensagem)
{
    Respostas::limpa();
    std::unique_ptr<QWidget> w(CriaFormulario(QStringLiteral("FAT0308"), QStringLiteral("NFP"), nullptr));
    auto *fm = qobject_cast<TfmManNfp *>(w.get());
    [&] { QVERIFY(fm); }();
    if (!fm)
        return {};
    fm->show();
    fm->activateWindow();
    QApplication::setActiveWindow(fm);
    [&] { QVERIFY(QTest::qWaitForWindowActive(fm)); }();
    const QString pasta = m_saida->path();
    fm->escolheArquivo = [pasta](const QString &, const QString &nome) { return QDir(pasta).filePath(nome); };
    const QDate hoje = QDate::currentDate();
    for (auto [caixa, texto] : {std::pair{fm->EdPsqCodEmp, QString::number(empresa)},
                                std::pair{fm->EdDteFat1, hoje.toString(QStringLiteral("ddMMyyyy"))},
                                std::pair{fm->EdDteFat2, hoje.toString(QStringLiteral("ddMMyyyy"))}}) {
        caixa->setFocus();
        caixa->selectAll();
        QTest::keyClicks(caixa, texto);
        QTest::keyClick(caixa, Qt::Key_Tab);
    }
    Respostas::ok(); // "Confirma envio das informações ?" (or the refusal)
    Respostas::ok(); // the count
    QTest::mouseClick(fm->bEnviar, Qt::LeftButton);
    ModalRunner::clear();
    mensagem = Respostas::ultima().texto();
    QFile arquivo(QDir(pasta).filePath(NotaFiscalPaulista::nomeArquivo(hoje, hoje)));
    if (!arquivo.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(arquivo.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}

void TestRoadsArquivos::contabilDasNotasDosFormularios_data()
{
    QTest::addColumn<Familia>("familia");
    QTest::addColumn<QString>("comando");
    QTest::addColumn<QString>("tipo"); ///< the file's source of the note
    QTest::newRow("comercial em papel") << Familia::ComercialPapel << "FAT030601" << "Vendas";
    QTest::newRow("comercial NF-e") << Familia::Comercial << "FAT030601" << "Vendas";
    QTest::newRow("comercial NF-e cancelada") << Familia::ComercialCancelada << "FAT030601" << "";
    QTest::newRow("outra nota NF-e") << Familia::OutraNFe << "FAT030601" << "Generica";
    QTest::newRow("outra nota NF-e de entrada") << Familia::OutraNFeEntrada << "FAT030602" << "Generica";
    QTest::newRow("outra nota em papel") << Familia::OutraPapel << "FAT030601" << "Generica";
    QTest::newRow("devolucao com nota de entrada em papel") << Familia::Devolucao << "FAT030602" << "Devolucoes 1";
    QTest::newRow("devolucao NF-e com nota de entrada em outros tipos") << Familia::DevolucaoNFe << "FAT030602" << "Generica";
    QTest::newRow("nota de romaneio NF-e") << Familia::Romaneio << "FAT030601" << "Fornecedor";
    QTest::newRow("nota do cliente") << Familia::Cliente << "FAT030602" << "Devolucoes 2";
    QTest::newRow("nota do cliente com frete") << Familia::ClienteComFrete << "FAT030602" << "Devolucoes 2";
    QTest::newRow("nota do cliente nao conferida") << Familia::ClienteNaoConferida << "FAT030602" << "";
    QTest::newRow("nota do cliente cancelada") << Familia::ClienteCancelada << "FAT030602" << "";
}

// Each note made by its forms is written once with its own figures: the R1 line as the note
// holds them (and as its NF-e was authorised), its R2 lines the IPI classes of its items; a
// cancelled note is not written at all.
void TestRoadsArquivos::contabilDasNotasDosFormularios()
{
    QFETCH(Familia, familia);
    QFETCH(QString, comando);
    QFETCH(QString, tipo);
    Feita f;
    faz(familia, f);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(f.numero > 0);
    const QStringList linhas = contabil(comando, f.empresa);
    if (QTest::currentTestFailed())
        return;
    const QString numero = QString::number(f.numero).rightJustified(6, u'0');
    QList<int> linhasDaNota;
    for (int i = 0; i < linhas.size(); ++i)
        if (linhas.at(i).startsWith(QLatin1String("R1")) && campo(linhas.at(i), 19, 6) == numero)
            linhasDaNota << i;
    if (tipo.isEmpty()) {
        QVERIFY2(linhasDaNota.isEmpty(), qPrintable(linhas.join(u'\n')));
        return;
    }
    // Told with the file and what lists the note: its state, its mark and its day.
    const QString estado = f.tabela == QLatin1String("CmpNfs")
        ? QStringLiteral("SITNFS || '/' || COALESCE(TIPPFA, '-') || '/' || COALESCE(CAST(DTEFAT AS VARCHAR(12)), '-')")
        : f.tabela == QLatin1String("FatDev")
        ? QStringLiteral("SITDEV || '/' || COALESCE(FLGSIN, '-') || '/' || COALESCE(FLGFSC, '-') || '/' "
                         "|| COALESCE(CAST(NFSCLI AS VARCHAR(12)), '-') || '/' || COALESCE(CAST(DTEDEV AS VARCHAR(12)), '-')")
        : QStringLiteral("'-'");
    QVERIFY2(linhasDaNota.size() == 1,
             qPrintable(linhas.join(u'\n') + QStringLiteral("\nnota: ") + daNota(f, estado).toString()));
    const QString r1 = linhas.at(linhasDaNota.first());
    QCOMPARE(r1.size(), 595);
    const bool devolucao = f.tabela == QLatin1String("FatDev");
    const bool rma = f.tabela == QLatin1String("CmpNfs");
    const QDate dia = daNota(f, devolucao ? QStringLiteral("DTEDEV") : QStringLiteral("DTEFAT")).toDate();
    QCOMPARE(dia, QDate::currentDate());
    QCOMPARE(campo(r1, 3, 4), dia.toString(QStringLiteral("ddMM")));
    QCOMPARE(campo(r1, 13, 6), QStringLiteral("NFF2  "));
    QCOMPARE(campo(r1, 25, 6), numero);

    // The note's own figures, as its forms left them.
    const QString cfop = daNota(f, QStringLiteral("CODCF1")).toString().trimmed();
    QCOMPARE(campo(r1, 31, 5).trimmed(), cfop.left(5));
    const QString sufixo = rma ? QStringLiteral("1") : QString();
    const auto coluna = [&](const char *nome) {
        QString c = QString::fromLatin1(nome);
        // The RMA note's outgoing totals are the ones of its note (…1).
        if (rma && c != QLatin1String("BASIPI"))
            c = c.left(5) + sufixo;
        return daNota(f, c);
    };
    QCOMPARE(campo(r1, 36, 12), doze(coluna("TOTGER")));
    const bool doCliente = f.tabela == QLatin1String("FatDCl");
    if (!doCliente) {
        // One ICMS rate: the note's base and ICMS in the first group.
        QCOMPARE(campo(r1, 48, 12), doze(coluna("BASICM")));
        QCOMPARE(campo(r1, 66, 12), doze(coluna("TOTICM")));
    }
    QCOMPARE(campo(r1, 318, 12), doze(coluna("BASIPI")));
    QCOMPARE(campo(r1, 330, 12), doze(coluna("TOTIPI")));
    // A customer's note: the substitution base typed from its paper (its items hold none).
    QCOMPARE(campo(r1, 390, 12), doze(coluna(doCliente ? "BASSU1" : "BASSUB")));
    if (doCliente) {
        // As the clerk typed them from the customer's paper: the total (with the freight the
        // customer charged), the IPI, and one ICMS group per rate of its goods (18% and 12%)
        // that together make the ICMS base and ICMS typed.
        QCOMPARE(campo(r1, 36, 12), doze(daNota(f, QStringLiteral("TOTGE1"))));
        QCOMPARE(campo(r1, 330, 12), doze(daNota(f, QStringLiteral("TOTIP1"))));
        QStringList taxas;
        qint64 base = 0, icms = 0;
        for (int g = 0; g < 5; ++g) {
            const int p = 48 + 54 * g;
            if (campo(r1, p, 54) == QString(54, u'0'))
                continue;
            taxas << campo(r1, p + 12, 6);
            base += campo(r1, p, 12).toLongLong();
            icms += campo(r1, p + 18, 12).toLongLong();
        }
        taxas.sort();
        QCOMPARE(taxas, QStringList({QStringLiteral("120000"), QStringLiteral("180000")}));
        QCOMPARE(doze(base / 100.0), doze(daNota(f, QStringLiteral("BASIC1"))));
        QCOMPARE(doze(icms / 100.0), doze(daNota(f, QStringLiteral("TOTIC1"))));
    }
    // Cash or credit: the whole total in one of them.
    const QString aVista = campo(r1, 402, 12), aPrazo = campo(r1, 414, 12);
    QVERIFY2((aVista == doze(coluna("TOTGER")) && aPrazo == doze(0.0))
                 || (aPrazo == doze(coluna("TOTGER")) && aVista == doze(0.0)),
             qPrintable(r1));

    // The client's or supplier's registration and state.
    const QString pessoa = rma ? QStringLiteral("FinFor") : QStringLiteral("FinCli");
    const QString codigo = rma ? QStringLiteral("CODFOR") : QStringLiteral("CODCLI");
    const QVariant cod = daNota(f, codigo);
    QSqlQuery p = Database::exec(
        QStringLiteral("select %1, %2 from %3 where %4 = :c")
            .arg(rma ? QStringLiteral("CGCFOR") : QStringLiteral("CGCCLI"), rma ? QStringLiteral("INSFOR") : QStringLiteral("INSCLI"),
                 pessoa, codigo),
        {{QStringLiteral("c"), cod}});
    QVERIFY(p.next());
    QCOMPARE(campo(r1, 457, 14).trimmed(), soDigitos(Database::cleaned(p.value(0)).toString()).left(14));
    const QString ie = soDigitos(Database::cleaned(p.value(1)).toString()).left(16);
    QCOMPARE(campo(r1, 471, 16).trimmed(), ie.isEmpty() ? QStringLiteral("ISENTO") : ie);

    if (!f.xml.isEmpty()) {
        // As authorised: number, CFOP, totals, the recipient's registration and state.
        const QString xml = QString::fromUtf8(f.xml);
        QCOMPARE(noGrupo(xml, QStringLiteral("ide"), QStringLiteral("nNF")), QString::number(f.numero));
        QCOMPARE(soDigitos(campo(r1, 31, 5)), noGrupo(xml, QStringLiteral("prod"), QStringLiteral("CFOP")));
        QCOMPARE(campo(r1, 36, 12), doze(estradaOutras::total(xml, "vNF")));
        QCOMPARE(campo(r1, 48, 12), doze(estradaOutras::total(xml, "vBC")));
        QCOMPARE(campo(r1, 66, 12), doze(estradaOutras::total(xml, "vICMS")));
        QCOMPARE(campo(r1, 330, 12), doze(estradaOutras::total(xml, "vIPI")));
        QCOMPARE(campo(r1, 390, 12), doze(estradaOutras::total(xml, "vBCST")));
        QString doc = noGrupo(xml, QStringLiteral("dest"), QStringLiteral("CNPJ"));
        if (doc.isEmpty())
            doc = noGrupo(xml, QStringLiteral("dest"), QStringLiteral("CPF"));
        QCOMPARE(campo(r1, 457, 14).trimmed(), doc);
        const QString ieXml = noGrupo(xml, QStringLiteral("dest"), QStringLiteral("IE"));
        QCOMPARE(campo(r1, 471, 16).trimmed(), ieXml.isEmpty() ? QStringLiteral("ISENTO") : ieXml);
        QCOMPARE(campo(r1, 540, 2), noGrupo(xml, QStringLiteral("enderDest"), QStringLiteral("UF")));

        // One ICMS rate: its rate beside the base; the goods beyond the base in the fourth amount
        // (outgoing notes; the incoming ones write zero there); the goods beyond the IPI base as
        // the IPI remainder, past its threshold.
        QStringList taxas;
        for (qsizetype det = xml.indexOf(QStringLiteral("<det ")); det >= 0;) {
            const qsizetype fim = xml.indexOf(QStringLiteral("</det>"), det);
            const QString p = noGrupo(xml.mid(det, fim - det), QStringLiteral("ICMS"), QStringLiteral("pICMS"));
            if (!taxas.contains(p))
                taxas << p;
            det = xml.indexOf(QStringLiteral("<det "), fim);
        }
        const bool saida = comando == QLatin1String("FAT030601");
        const qint64 produtos = qRound64(estradaOutras::total(xml, "vProd") * 100);
        const qint64 baseIcms = qRound64(estradaOutras::total(xml, "vBC") * 100);
        if (taxas.size() == 1) {
            QCOMPARE(campo(r1, 60, 6), QString::number(qRound64(taxas.first().toDouble() * 10000)).rightJustified(6, u'0'));
            const qint64 quarto = saida && produtos != baseIcms ? produtos - baseIcms : 0;
            QCOMPARE(campo(r1, 78, 12), QString::number(qAbs(quarto)).rightJustified(12, u'0'));
        }
        qint64 baseIpi = 0;
        for (const auto &v : ipiPorNcm(xml))
            baseIpi += v.first;
        const qint64 resto = produtos - baseIpi > (saida ? 100 : 500) ? produtos - baseIpi : 0;
        QCOMPARE(campo(r1, 354, 12), QString::number(resto).rightJustified(12, u'0'));

        // Its R2 lines: one per NCM taxed by IPI, with the items' IPI base and IPI.
        QMap<QString, std::pair<qint64, qint64>> classes;
        for (int i = linhasDaNota.first() + 1; i < linhas.size() && linhas.at(i).startsWith(QLatin1String("R2")); ++i) {
            const QString &r2 = linhas.at(i);
            QCOMPARE(r2.size(), 131);
            auto &v = classes[campo(r2, 11, 10).trimmed()];
            v.first += campo(r2, 46, 12).toLongLong();
            v.second += campo(r2, 58, 12).toLongLong();
        }
        const auto esperadas = ipiPorNcm(xml);
        QCOMPARE(classes, esperadas);
    }
}

void TestRoadsArquivos::paulistaDasNotasDosFormularios_data()
{
    QTest::addColumn<Familia>("familia");
    QTest::addColumn<bool>("declarada");
    // An NF-e goes to the programme with its authorisation: the file of printed notes (model
    // "01") does not hold it.
    QTest::newRow("comercial em papel") << Familia::ComercialPapel << true;
    QTest::newRow("comercial NF-e") << Familia::Comercial << false;
    QTest::newRow("comercial NF-e cancelada") << Familia::ComercialCancelada << false;
}

void TestRoadsArquivos::paulistaDasNotasDosFormularios()
{
    QFETCH(Familia, familia);
    QFETCH(bool, declarada);
    Feita f;
    faz(familia, f);
    if (QTest::currentTestFailed())
        return;
    QString mensagem;
    const QStringList linhas = paulista(f.empresa, mensagem);
    if (QTest::currentTestFailed())
        return;
    if (!declarada) {
        bool achada = false;
        for (const QString &l : linhas)
            achada = achada || (l.startsWith(QLatin1String("20|")) && l.section(u'|', 5, 5) == QString::number(f.numero));
        QVERIFY2(!achada, qPrintable(linhas.join(u'\n')));
        return;
    }
    QVERIFY2(mensagem.startsWith(QStringLiteral("Arquivo(s) gerados com sucesso")), qPrintable(mensagem));
    QVERIFY(!linhas.isEmpty());
    QVERIFY(linhas.first().startsWith(QStringLiteral("10|1,00|")));
    QStringList r20, r40, r50, r60;
    QList<QStringList> r30;
    for (const QString &l : linhas) {
        const QStringList c = l.split(u'|');
        if (c.first() == QLatin1String("20") && c.value(5) == QString::number(f.numero))
            r20 = c;
        else if (!r20.isEmpty() && r40.isEmpty() && c.first() == QLatin1String("30"))
            r30 << c;
        else if (!r20.isEmpty() && r40.isEmpty() && c.first() == QLatin1String("40"))
            r40 = c;
        else if (!r40.isEmpty() && r50.isEmpty() && c.first() == QLatin1String("50"))
            r50 = c;
        else if (!r50.isEmpty() && r60.isEmpty() && c.first() == QLatin1String("60"))
            r60 = c;
    }
    QVERIFY2(!r20.isEmpty(), qPrintable(linhas.join(u'\n')));
    QCOMPARE(r20.size(), 25);
    QCOMPARE(r40.size(), 16);
    QCOMPARE(r50.size(), 17);
    QCOMPARE(r60.size(), 5);

    // The header as the forms saved it, and its client.
    const QString dataHora = daNota(f, QStringLiteral("DTEFAT")).toDate().toString(QStringLiteral("dd/MM/yyyy")) + u' '
        + daNota(f, QStringLiteral("HREFAT")).toString().trimmed();
    QCOMPARE(r20.at(6), dataHora);
    QCOMPARE(r20.at(7), dataHora);
    QCOMPARE(r20.at(9), soDigitos(daNota(f, QStringLiteral("CODCF1")).toString()));
    QVERIFY(!r20.at(9).isEmpty());
    const QVariant cliente = daNota(f, QStringLiteral("CODCLI"));
    QSqlQuery cli = Database::exec(QStringLiteral("select CGCCLI, NOMCLI from FinCli where CODCLI = :c"),
                                   {{QStringLiteral("c"), cliente}});
    QVERIFY(cli.next());
    // The buyer the programme credits: the note's CNPJ or CPF, else its client's.
    QString documento = soDigitos(daNota(f, QStringLiteral("CGCCLI")).toString());
    if (documento.isEmpty())
        documento = soDigitos(Database::cleaned(cli.value(0)).toString());
    QVERIFY(!documento.isEmpty());
    QCOMPARE(r20.at(12), documento);
    QCOMPARE(r20.at(13), Database::cleaned(cli.value(1)).toString().trimmed().left(60));
    // The client's address as the note printed it: the note's own billing address, else the
    // client's (a printed note keeps none of its own).
    const QString colunas = QStringLiteral("TEFCLI, ENFCLI, NRFCLI, RFFCLI, BAFCLI, CIFCLI, UFFCLI");
    const bool daNotaPropria = !daNota(f, QStringLiteral("COALESCE(TEFCLI, '') || COALESCE(ENFCLI, '')")).toString().trimmed().isEmpty();
    QSqlQuery end = daNotaPropria ? Database::exec(QStringLiteral("select %1 from FatPed where %2").arg(colunas, f.onde))
                                  : Database::exec(QStringLiteral("select %1 from FinCli where CODCLI = :c").arg(colunas),
                                                   {{QStringLiteral("c"), cliente}});
    QVERIFY(end.next());
    const auto e = [&end](int k) { return LimpaTextoXML(Database::cleaned(end.value(k)).toString().trimmed()); };
    QVERIFY2(!e(1).isEmpty() && !e(5).isEmpty(), "the client of the demo has an address");
    QCOMPARE(r20.at(14), (e(0).isEmpty() ? QString() : e(0) + u' ') + e(1));
    QCOMPARE(r20.at(15), e(2).isEmpty() ? QStringLiteral("S/N") : e(2));
    QCOMPARE(r20.at(16), e(3));
    QCOMPARE(r20.at(17), e(4).isEmpty() ? QStringLiteral("NAO INFORMADO") : e(4));
    QCOMPARE(r20.at(18), e(5));
    QCOMPARE(r20.at(19), e(6));

    // Its items, one record each, in their order.
    const auto dec = [](const QVariant &v, int casas, bool milhar) {
        return Decimal::fromVariant(Database::cleaned(v)).value_or(Decimal()).rounded(casas).toBrazilian(milhar);
    };
    QSqlQuery it = Database::exec(QStringLiteral("select CODGRU, CODSUB, CODPRO, DESPE2, CLSIPI, CODUND, QTPPE2, VLUPE2, "
                                                 "TOTPE2, ICMPE2, IPIPE2, TOTIPI from FatPe2 where ")
                                  + f.onde + QStringLiteral(" order by SEQPE2"));
    int n = 0;
    while (it.next()) {
        QVERIFY(n < r30.size());
        const QStringList &r = r30.at(n++);
        const auto t = [&it](int k) { return Database::cleaned(it.value(k)).toString().trimmed(); };
        QCOMPARE(r.at(1), t(0) + t(1) + t(2));
        QCOMPARE(r.at(2), t(3));
        QCOMPARE(r.at(3), soDigitos(t(4)).left(8).leftJustified(8, u'0'));
        QCOMPARE(r.at(4), t(5).isEmpty() ? QStringLiteral("PC") : t(5));
        QCOMPARE(r.at(5), dec(it.value(6), 4, false));
        QCOMPARE(r.at(6), dec(it.value(7), 4, false));
        QCOMPARE(r.at(7), dec(it.value(8), 2, false));
        QCOMPARE(r.at(9), dec(it.value(9), 2, true));
        QCOMPARE(r.at(10), dec(it.value(10), 2, true));
        QCOMPARE(r.at(11), dec(it.value(11), 2, true));
    }
    QCOMPARE(r30.size(), n);
    QVERIFY(n > 0);

    // Its totals.
    const QStringList totais{"BASICM", "TOTICM", "BASSUB", "TOTSUB", "TOTFAT", "TOTFRT", "TOTSEG",
                             "TOTDSR", "TOTIPI", "TOTDES", "TOTGER", "TOTSER"};
    for (int k = 0; k < totais.size(); ++k)
        QCOMPARE(r40.at(k + 1), dec(daNota(f, totais.at(k)), 2, false));
    // The totals agree with the items.
    const Decimal itens = Decimal::fromVariant(Database::cleaned(Database::scalar(
                              QStringLiteral("select sum(TOTPE2) from FatPe2 where ") + f.onde)))
                              .value_or(Decimal());
    QCOMPARE(r40.at(5), itens.rounded(2).toBrazilian(false));

    // Its transport and remarks as the steps left them.
    QCOMPARE(r50.at(1), daNota(f, QStringLiteral("TIPFRT")).toString().trimmed() == QLatin1String("1") ? QStringLiteral("0")
                                                                                                    : QStringLiteral("1"));
    QCOMPARE(r50.at(2), soDigitos(daNota(f, QStringLiteral("CGCTRA")).toString()));
    QCOMPARE(r50.at(3), daNota(f, QStringLiteral("NOMTRA")).toString().trimmed());
    QCOMPARE(r50.at(11), daNota(f, QStringLiteral("ESPFAT")).toString().trimmed());
    QCOMPARE(r50.at(11), QStringLiteral("CAIXA"));
    QCOMPARE(r50.at(14), dec(daNota(f, QStringLiteral("INFLIQ")), 3, false));
    QCOMPARE(r50.at(15), dec(daNota(f, QStringLiteral("INFBRT")), 3, false));
    QStringList observacoes;
    for (int k = 1; k <= 8; ++k) {
        const QString o = daNota(f, QStringLiteral("OB%1FAT").arg(k)).toString().trimmed();
        if (!o.isEmpty())
            observacoes << LimpaTextoXML(o);
    }
    QCOMPARE(r60.at(2), observacoes.join(u' ').left(256));
    QVERIFY(!r60.at(2).isEmpty());
    QCOMPARE(linhas.last(), QStringLiteral("90|00001|%1|00001|00001|00001").arg(n, 5, 10, QLatin1Char('0')));
}

QTEST_MAIN(TestRoadsArquivos)
#include "tst_roads_arquivos.moc"
