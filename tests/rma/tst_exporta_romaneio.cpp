/*
 * Checks the export of a fixed-width text file made of one 010024 header record and one 020024
 * record per accepted item. Builders in the anonymous namespace assemble company, header and items
 * in memory; Gera turns them into bytes plus two lists of messages, and the tests compare both
 * with stored files and literal texts. A fault in the header stops the whole file, while a fault
 * in an item drops that item alone. The refusal tests start from the accented case and alter one
 * part of it, so that case must stay valid as built. The stored files are found through an
 * environment variable.
 */
#include <functional>

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "platform/files/RegistrosFixos.h"
#include "rma/ExportaRomaneio.h"

using namespace exportaromaneio;

namespace {

// With QUARVEL_SOURCE_DIR unset the prefix is empty, so the path starts at /tests and the stored
// files are looked for at the root of the disk.
QString dados(const QString &nome) { return qEnvironmentVariable("QUARVEL_SOURCE_DIR") + QStringLiteral("/tests/rma/data/") + nome; }

QByteArray golden(const QString &nome)
{
    QFile f(dados(nome));
    // A file that cannot be opened gives an empty array, the same as an empty file;
    // igualAoArquivoEsperado tests for that before comparing.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// The parsed result is dereferenced unchecked, so pass literals that parse, with a point as
// decimal mark ("12.5"), even though the messages print a comma.
Decimal d(const char *t) { return *Decimal::fromC(QString::fromLatin1(t)); }

// Codes are strings so that leading zeros such as "0002" survive. The last four arguments share
// one type: swapping a rate with an amount still compiles.
Item item(int n, const QString &gru, const QString &sub, const QString &pro, const QString &des, const char *qtd,
          const QString &und, const char *icm, const char *ipi, const char *vlu, const char *tot)
{
    Item i;
    i.nroNf2 = n;
    i.codGru = gru;
    i.codSub = sub;
    i.codPro = pro;
    i.descricao = des;
    i.quantidade = d(qtd);
    i.unidade = und;
    i.aliquotaIcms = d(icm);
    i.aliquotaIpi = d(ipi);
    i.valorUnitario = d(vlu);
    i.total = d(tot);
    return i;
}

Cabecalho cabecalho(qint64 nro, const QString &cfop, const QDate &emissao)
{
    Cabecalho c;
    c.codEmp = 1;
    // Differs from the issue date of all three cases, so writing this date in place of emissao
    // would show up against the stored files.
    c.dteNfs = QDate(2025, 12, 1);
    c.seqNfs = 5;
    // The trailing blanks are deliberate input: PodeExportar must accept the status padded like
    // this.
    c.sitNfs = QStringLiteral("Faturado  ");
    c.nroNfs = nro;
    c.cfop = cfop;
    c.emissao = emissao;
    return c;
}

/// Accented names, a company name longer than its 40 places, a state registration of exactly 15.
struct Caso
{
    // These three members are the arguments of Gera in order, kept together so that a table row
    // can alter one of them before the call.
    Empresa empresa;
    Cabecalho cab;
    QVector<Item> itens;
};

Caso casoAcentos()
{
    Caso k;
    // Filled by position, so the order must follow the members of Empresa. The name has 43
    // characters and is cut after "Açoriana L". The CNPJ has 18 characters but 14 digits; its
    // field of 15 counts digits, so the punctuation does not cause a refusal.
    k.empresa = {QStringLiteral("Indústria e Comércio de Peças Açoriana Ltda"),
                 QStringLiteral("12.345.678/0001-95"),
                 QStringLiteral("110.042.490.114"),
                 QStringLiteral("01310100"),
                 QStringLiteral("Rua"),
                 QStringLiteral("Conceição"),
                 QStringLiteral("120"),
                 QStringLiteral("Sala 5"),
                 QStringLiteral("Jardim São Luís"),
                 QStringLiteral("São Paulo"),
                 QStringLiteral("SP")};
    k.cab = cabecalho(4521, QStringLiteral("5.949"), QDate(2026, 3, 5));
    k.cab.totalOperacao = d("1234.5");
    k.cab.totalItens = d("1000");
    k.cab.icms = d("180.00");
    k.cab.ipi = d("54.5");
    k.cab.baseIcms = d("1000");
    k.cab.baseIpi = d("1000");
    // The dash in the first description exists in Windows-1252 but not in Latin-1, so it tells the
    // two encodings apart. In the second item 1.5 × 0.33333 = 0.499995, against a total given as
    // 0.50.
    k.itens = {item(1, QStringLiteral("001"), QStringLiteral("0002"), QStringLiteral("00003"),
                    QStringLiteral("Válvula de pressão ¾\" – latão"), "2", QStringLiteral("UN"), "18", "5", "500",
                    "1000.00"),
               item(2, QStringLiteral("012"), QStringLiteral("0345"), QStringLiteral("06789"),
                    QStringLiteral("Junta de vedação série ØX"), "1.5", QStringLiteral("KG"), "12.5", "0", "0.33333",
                    "0.50")};
    return k;
}

// Street type and number are empty here, so the address is built from street and complement alone.
// CNPJ without punctuation and postal code with a hyphen are the reverse of the accented case.
Empresa empresaSimples()
{
    return {QStringLiteral("Pecas Brasil Ltda"), QStringLiteral("98765432000198"), QStringLiteral("244.123.456"),
            QStringLiteral("13010-000"), QString(), QStringLiteral("Avenida Brasil"), QString(), QStringLiteral("Bloco B"),
            QStringLiteral("Centro"), QStringLiteral("Campinas"), QStringLiteral("SP")};
}

/// An item with a negative amount between two that fit.
Caso casoNegativo()
{
    Caso k;
    k.empresa = empresaSimples();
    k.cab = cabecalho(77, QStringLiteral("6202"), QDate(2025, 12, 31));
    k.cab.totalOperacao = d("300");
    k.cab.totalItens = d("300");
    // The bad item sits in the middle to show that writing goes on after it. Totals are not
    // checked against quantity times price: item 3 has 4 at 5 with a total of 200 and is expected
    // to draw no message.
    k.itens = {item(1, QStringLiteral("100"), QStringLiteral("2000"), QStringLiteral("30000"), QStringLiteral("Rolamento 6204"),
                    "1", QStringLiteral("PC"), "18", "0", "100", "100"),
               item(2, QStringLiteral("100"), QStringLiteral("2000"), QStringLiteral("30001"),
                    QStringLiteral("Devolução de crédito"), "1", QStringLiteral("PC"), "18", "0", "-5", "-10.00"),
               item(3, QStringLiteral("100"), QStringLiteral("2000"), QStringLiteral("30002"), QStringLiteral("Retentor"),
                    "4", QStringLiteral("PC"), "7", "10", "5", "200")};
    return k;
}

Caso casoSemItens()
{
    Caso k;
    k.empresa = empresaSimples();
    // Ten digits fill the note number field exactly; recusaCabecalho_data covers eleven.
    k.cab = cabecalho(1234567890, QStringLiteral("5.202"), QDate(2026, 1, 1));
    return k;
}

} // namespace

// Registers the function type with Qt's metatype system, which the test tables use to hold column
// values. The macro belongs at global scope, hence its place after the namespace.
Q_DECLARE_METATYPE(std::function<void(Caso &)>)

class TestExportaRomaneio : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test pairs a slot with the one of the same name plus _data and runs it once per row, so
    // the two names must change together.
    void igualAoArquivoEsperado_data();
    void igualAoArquivoEsperado();
    void recusaCabecalho_data();
    void recusaCabecalho();
    void deixaItemDeFora_data();
    void deixaItemDeFora();
    void podeExportar_data();
    void podeExportar();
    void nomeDoArquivo_data();
    void nomeDoArquivo();
    void enderecoDaEmpresa_data();
    void enderecoDaEmpresa();
    void gravaSemMeioArquivo();
};

void TestExportaRomaneio::igualAoArquivoEsperado_data()
{
    QTest::addColumn<QString>("arquivo");
    QTest::addColumn<int>("caso");
    QTest::addColumn<QStringList>("deixados");
    QTest::newRow("acentos, nome cortado em 40, inscrição de 15") << QStringLiteral("acentos.TXT") << 0 << QStringList();
    // One item can give several messages, one per faulty field, and the list is compared in order.
    // Amounts are printed with a comma and four decimals: -5 becomes -5,0000.
    QTest::newRow("item com valor negativo fica de fora")
        << QStringLiteral("negativo.TXT") << 1
        << QStringList{QStringLiteral("Item 2: valor unitário (VluNf2) (020024 campo 11): o valor -5,0000 é negativo e o campo não tem sinal"),
                       QStringLiteral("Item 2: total do item (TotIte) (020024 campo 12): o valor -10,0000 é negativo e o campo não tem sinal")};
    QTest::newRow("sem itens: só o cabeçalho") << QStringLiteral("sem_itens.TXT") << 2 << QStringList();
}

void TestExportaRomaneio::igualAoArquivoEsperado()
{
    QFETCH(QString, arquivo);
    QFETCH(int, caso);
    QFETCH(QStringList, deixados);
    // 0 is the accented case, 1 the negative one, and any other number falls to the case without
    // items.
    const Caso k = caso == 0 ? casoAcentos() : caso == 1 ? casoNegativo() : casoSemItens();
    const Resultado r = Gera(k.empresa, k.cab, k.itens);
    // On failure the joined refusals become the test output, which tells why no file was made.
    QVERIFY2(r.gerado(), qPrintable(r.recusas.join(u'\n')));
    QCOMPARE(r.itensDeixados, deixados);
    const QByteArray esperado = golden(arquivo);
    // Stops here when the stored file is missing, instead of reporting a misleading difference in
    // content.
    QVERIFY(!esperado.isEmpty());
    QCOMPARE(r.conteudo, esperado);

    // The checking reader takes the file back field by field.
    const fixos::ArquivoLido lido = fixos::le(Layout(), r.conteudo);
    QVERIFY2(lido.valido(), qPrintable(lido.erros.isEmpty() ? QString() : lido.erros.first().texto()));
    // The line break in the pattern ties the code to the start of a record, so the same digits
    // inside a field are not counted. The negative case has three items and one left out, giving
    // 2.
    QCOMPARE(lido.doCodigo(QStringLiteral("020024")).size(), esperado.count("\r\n020024"));
    // The joined fields must add up to the full record width, 662 for the header and 410 for an
    // item, which shows that the padding came back too.
    for (const fixos::RegistroLido &l : lido.registros)
        QCOMPARE(l.campos.join(QString()).size(), l.codigo == QLatin1String("010024") ? 662 : 410);
}

void TestExportaRomaneio::recusaCabecalho_data()
{
    QTest::addColumn<std::function<void(Caso &)>>("muda");
    QTest::addColumn<QString>("mensagem");
    // Unlike the company name, an overlong registration is refused and not cut. The lambda is
    // wrapped explicitly because the value streamed in must have exactly the column's type.
    QTest::newRow("inscrição estadual de 16")
        << std::function<void(Caso &)>([](Caso &k) { k.empresa.inscricao = QStringLiteral("110.042.490.1145"); })
        << QStringLiteral("Cabeçalho: inscrição estadual da empresa (InsEmp) (010024 campo 9): \"110.042.490.1145\" tem 16 "
                          "caracteres e o campo tem 15");
    QTest::newRow("número da nota de 11")
        << std::function<void(Caso &)>([](Caso &k) { k.cab.nroNfs = 12345678901LL; })
        << QStringLiteral("Cabeçalho: número da nota (NroNfs) (010024 campo 12): \"12345678901\" tem 11 caracteres e o campo tem 10");
    QTest::newRow("total negativo")
        << std::function<void(Caso &)>([](Caso &k) { k.cab.totalOperacao = d("-0.01"); })
        << QStringLiteral("Cabeçalho: total da operação (TotGe1) (010024 campo 18): o valor -0,0100 é negativo e o campo não tem sinal");
    QTest::newRow("CNPJ de 16 dígitos")
        << std::function<void(Caso &)>([](Caso &k) { k.empresa.cnpj = QStringLiteral("1234567890123456"); })
        << QStringLiteral("Cabeçalho: CNPJ da empresa (CgcEmp) (010024 campo 2): \"1234567890123456\" tem 16 dígitos e o campo tem 15");
    // "ź" is also outside Windows-1252, yet one message is expected, naming the first such
    // character.
    QTest::newRow("caractere fora do Windows-1252")
        << std::function<void(Caso &)>([](Caso &k) { k.empresa.cidade = QStringLiteral("Łódź"); })
        << QStringLiteral("Cabeçalho: cidade da empresa (CidEmp) (010024 campo 6): o caractere \"Ł\" não existe no código Windows-1252");
    // An invalid QDate formats to empty text, and this field demands exactly 8 characters, not at
    // most 8.
    QTest::newRow("sem data de emissão")
        << std::function<void(Caso &)>([](Caso &k) { k.cab.emissao = QDate(); })
        << QStringLiteral("Cabeçalho: data de emissão (DteFat) (010024 campo 17): \"\" tem 0 caracteres e deve ter 8");
}

void TestExportaRomaneio::recusaCabecalho()
{
    QFETCH(std::function<void(Caso &)>, muda);
    QFETCH(QString, mensagem);
    Caso k = casoAcentos();
    muda(k);
    const Resultado r = Gera(k.empresa, k.cab, k.itens);
    QVERIFY(!r.gerado());
    // A refused header must leave no partial content that a caller could write to disk.
    QVERIFY(r.conteudo.isEmpty());
    QCOMPARE(r.recusas, QStringList{mensagem});
}

void TestExportaRomaneio::deixaItemDeFora_data()
{
    QTest::addColumn<std::function<void(Item &)>>("muda");
    QTest::addColumn<QStringList>("mensagens");
    QTest::newRow("quantidade negativa")
        << std::function<void(Item &)>([](Item &i) { i.quantidade = d("-1"); })
        << QStringList{QStringLiteral("Item 2: quantidade enviada (QtpNf2) (020024 campo 6): o valor -1,0000 é negativo e o campo não tem sinal")};
    // The prefix carries the item's own number, not its position: this is the second item, yet the
    // message says 1000.
    QTest::newRow("número do item acima de 999")
        << std::function<void(Item &)>([](Item &i) { i.nroNf2 = 1000; })
        << QStringList{QStringLiteral("Item 1000: número do item (NroNf2) (020024 campo 17): 1000 tem 4 algarismos e o campo tem 3")};
    // The messages do not follow field order: the negative amount in field 10 comes before the
    // text fault in field 5.
    QTest::newRow("negativo e descrição fora do código: as duas faltas")
        << std::function<void(Item &)>([](Item &i) {
               i.aliquotaIpi = d("-2");
               i.descricao = QStringLiteral("Peça ✓");
           })
        << QStringList{QStringLiteral("Item 2: alíquota de IPI (IpiNf2) (020024 campo 10): o valor -2,0000 é negativo e o campo não tem sinal"),
                       QStringLiteral("Item 2: descrição (DesNf2) (020024 campo 5): o caractere \"✓\" não existe no código Windows-1252")};
}

void TestExportaRomaneio::deixaItemDeFora()
{
    QFETCH(std::function<void(Item &)>, muda);
    QFETCH(QStringList, mensagens);
    Caso k = casoAcentos();
    muda(k.itens[1]);
    const Resultado r = Gera(k.empresa, k.cab, k.itens);
    // A faulty item does not count as a refusal, so the file is still generated.
    QVERIFY(r.gerado());
    QCOMPARE(r.itensDeixados, mensagens);
    // The header and the first item are those of the expected file, and nothing else.
    const QByteArray esperado = golden(QStringLiteral("acentos.TXT"));
    // Each record ends in a two-byte line break, the last one included, so header and first item
    // take 662 + 2 + 410 + 2 = 1076 bytes. Character widths equal byte widths because Windows-1252
    // uses one byte per character.
    QCOMPARE(r.conteudo, esperado.left(662 + 2 + 410 + 2));
    QVERIFY(MensagemFinal(QStringLiteral("/tmp/x.TXT"), r).endsWith(mensagens.join(u'\n')));
}

void TestExportaRomaneio::podeExportar_data()
{
    QTest::addColumn<QString>("situacao");
    QTest::addColumn<qint64>("nota");
    QTest::addColumn<bool>("pode");
    QTest::newRow("faturado com nota") << QStringLiteral("Faturado   ") << qint64(10) << true;
    // -1 is a marker of this table meaning that the note number is left unset; the next row sets
    // it to 0, which must be refused as well.
    QTest::newRow("faturado sem nota") << QStringLiteral("Faturado") << qint64(-1) << false;
    QTest::newRow("faturado nota 0") << QStringLiteral("Faturado") << qint64(0) << false;
    QTest::newRow("concluido") << QStringLiteral("Concluido") << qint64(10) << false;
    QTest::newRow("cancelado") << QStringLiteral("Cancelado") << qint64(10) << false;
}

void TestExportaRomaneio::podeExportar()
{
    QFETCH(QString, situacao);
    QFETCH(qint64, nota);
    QFETCH(bool, pode);
    Cabecalho c;
    c.sitNfs = situacao;
    if (nota >= 0)
        c.nroNfs = nota;
    QCOMPARE(PodeExportar(c), pode);
}

void TestExportaRomaneio::nomeDoArquivo_data()
{
    QTest::addColumn<QDate>("hoje");
    QTest::addColumn<QString>("nome");
    // Month and day follow the prefix: 5 March gives 0305, where day first would give 0503. The
    // year is absent, so the same day of another year yields the same name.
    QTest::newRow("5 de março: mês antes do dia") << QDate(2026, 3, 5) << QStringLiteral("XOLT0305.TXT");
    QTest::newRow("31 de dezembro") << QDate(2025, 12, 31) << QStringLiteral("XOLT1231.TXT");
}

void TestExportaRomaneio::nomeDoArquivo()
{
    QFETCH(QDate, hoje);
    QFETCH(QString, nome);
    QCOMPARE(NomeArquivo(hoje), nome);
}

void TestExportaRomaneio::enderecoDaEmpresa_data()
{
    QTest::addColumn<QStringList>("partes"); // type, street, number, complement
    QTest::addColumn<QString>("endereco");
    // Parts are trimmed before joining, and the comma belongs to the number: without one, as in
    // the next row, street and complement are joined by a space.
    QTest::newRow("completo") << QStringList{"Rua", " Conceição ", "120", "Sala 5"} << QStringLiteral("Rua Conceição, 120 Sala 5");
    QTest::newRow("sem tipo") << QStringList{"", "Avenida Brasil", "", "Bloco B"} << QStringLiteral("Avenida Brasil Bloco B");
    // A part made of blanks counts as empty and leaves no stray space at either end.
    QTest::newRow("só número") << QStringList{" ", "Av. Paulista", "1000", " "} << QStringLiteral("Av. Paulista, 1000");
}

void TestExportaRomaneio::enderecoDaEmpresa()
{
    QFETCH(QStringList, partes);
    QFETCH(QString, endereco);
    Empresa e;
    e.tipoRua = partes.at(0);
    e.endereco = partes.at(1);
    e.numero = partes.at(2);
    e.complemento = partes.at(3);
    QCOMPARE(EnderecoEmpresa(e), endereco);
}

void TestExportaRomaneio::gravaSemMeioArquivo()
{
    QTemporaryDir dir;
    const QString caminho = dir.filePath(QStringLiteral("XOLT0305.TXT"));
    QString erro;
    // Leaves 8 bytes for the last write to replace with 6; without truncation the tail of the old
    // text would remain and the final comparison would fail.
    QVERIFY(Grava(caminho, QByteArray("antigo\r\n"), &erro));
    // A folder that does not exist: refused with the reason, nothing created.
    QVERIFY(!Grava(dir.filePath(QStringLiteral("falta/XOLT.TXT")), QByteArray("x"), &erro));
    QVERIFY(erro.startsWith(QStringLiteral("Não foi possível gravar o arquivo")));
    // A second run replaces the file whole.
    QVERIFY(Grava(caminho, QByteArray("novo\r\n"), &erro));
    QFile f(caminho);
    // Opened without the text flag, so the line break is compared as the two bytes written.
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("novo\r\n"));
}

// Runs with a core application and needs no display. The .moc include after it is required because
// the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestExportaRomaneio)
#include "tst_exporta_romaneio.moc"
