/*
 * Reads a fixed-width file back into records by its layout and gathers the errors it finds instead
 * of stopping at the first. leArquivo reads the bytes, le cuts them at CR LF, and leLinha decodes
 * a line, finds its record type, settles the field widths and slices it, while defeitoDoCampo
 * judges each slice. Records and errors collect in one ArquivoLido, and a record with bad fields
 * is kept beside its errors, so callers must look at the errors before they rely on the records.
 */
#include "platform/files/RegistrosFixos.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QRegularExpression>

namespace fixos {

// An empty registro means the record type was not known, and campo 0 means the error concerns the
// whole line; each is then left out of the text.
QString ErroFixo::texto() const
{
    QString t = registro.isEmpty() ? QStringLiteral("Linha %1").arg(linha)
                                   : QStringLiteral("%1, linha %2").arg(registro).arg(linha);
    if (campo > 0)
        t += QStringLiteral(", campo %1").arg(campo);
    return t + QStringLiteral(": ") + mensagem;
}

// n counts from 1. A number out of range gives an empty string, which also covers a record whose
// line ended before that field.
QString RegistroLido::campo(int n) const
{
    return n >= 1 && n <= campos.size() ? campos.at(n - 1) : QString();
}

QVector<RegistroLido> ArquivoLido::doCodigo(const QString &codigo) const
{
    QVector<RegistroLido> r;
    for (const RegistroLido &x : registros)
        if (x.codigo == codigo)
            r.append(x);
    return r;
}

namespace {

// The pattern is anchored, so it must match the whole value: "[0-9]+" refuses "12a". The cache
// belongs to each thread, so no lock is needed.
bool casa(const QString &padrao, const QString &valor)
{
    // A handful of patterns serve every field of every line: each is compiled once.
    thread_local QHash<QString, QRegularExpression> compiladas;
    auto it = compiladas.constFind(padrao);
    if (it == compiladas.constEnd())
        it = compiladas.insert(padrao, QRegularExpression(QRegularExpression::anchoredPattern(padrao)));
    return it->match(valor).hasMatch();
}

/// Why a field's text does not fit its declared kind; empty when it does.
QString defeitoDoCampo(const CampoFixo &f, const QString &v)
{
    // This comes before the checks by kind and applies to them all, so a tab or another control
    // character is refused even in free text.
    static const QRegularExpression controle(QStringLiteral("[\\x00-\\x1f\\x7f]"));
    if (v.contains(controle))
        return QStringLiteral("caractere de controle no campo");
    const bool branco = v.trimmed().isEmpty();
    switch (f.codificacao) {
    case Codificacao::Literal:
        if (v != f.literal)
            return QStringLiteral("\"%1\" onde se espera \"%2\"").arg(v, f.literal);
        break;
    case Codificacao::Texto:
    case Codificacao::TextoInteiro:
    case Codificacao::Simples:
    case Codificacao::TextoLivre:
        // A field of blanks only passes as empty; "  ABC" is refused because text must start at
        // the field's first position.
        if (!branco && v.startsWith(u' '))
            return QStringLiteral("texto começa com espaço");
        break;
    case Codificacao::Digitos:
        // "12   " and an all-blank field pass; " 12" and "1 2" do not.
        if (!casa(QStringLiteral("[0-9]* *"), v))
            return QStringLiteral("\"%1\" não é um número alinhado à esquerda").arg(v);
        break;
    case Codificacao::Zeros:
        // Here the field is either all blanks or all digits: "0012" passes, "  12" does not.
        if (!branco && !casa(QStringLiteral("[0-9]+"), v))
            return QStringLiteral("\"%1\" não é um número completado com zeros").arg(v);
        break;
    case Codificacao::Numero:
    case Codificacao::DoisDigitos:
        // Unlike Zeros, a blank field is refused here.
        if (!casa(QStringLiteral("[0-9]+"), v))
            return QStringLiteral("\"%1\" não é um número completado com zeros").arg(v);
        break;
    case Codificacao::NumeroDireita:
        if (!casa(QStringLiteral(" *[0-9]+"), v))
            return QStringLiteral("\"%1\" não é um número alinhado à direita").arg(v);
        break;
    // With 2 decimals, "  -10.50", "1000." and "100" pass, while "1.234" and a blank field are
    // refused.
    case Codificacao::Valor:
        // A value cut to its field's width keeps fewer decimals ("100.0", "1000.").
        if (!casa(QStringLiteral(" *-?[0-9]+(\\.[0-9]{0,%1})?").arg(f.decimais), v))
            return QStringLiteral("\"%1\" não é um valor com %2 decimais alinhado à direita").arg(v).arg(f.decimais);
        break;
    case Codificacao::Data:
        // The parse refuses impossible days such as 2023-02-30 as well as a wrong shape, and a
        // blank field with them. The other date kinds below behave alike.
        if (!QDate::fromString(v, QStringLiteral("yyyy-MM-dd")).isValid())
            return QStringLiteral("\"%1\" não é uma data aaaa-mm-dd").arg(v);
        break;
    case Codificacao::DataHora:
        if (!QDateTime::fromString(v, QStringLiteral("yyyy-MM-dd HH:mm:ss")).isValid())
            return QStringLiteral("\"%1\" não é um momento aaaa-mm-dd hh:mm:ss").arg(v);
        break;
    case Codificacao::DataBarra:
        if (!QDate::fromString(v, QStringLiteral("dd/MM/yyyy")).isValid())
            return QStringLiteral("\"%1\" não é uma data dd/mm/aaaa").arg(v);
        break;
    case Codificacao::DataCompacta:
        if (!QDate::fromString(v, QStringLiteral("yyyyMMdd")).isValid())
            return QStringLiteral("\"%1\" não é uma data aaaammdd").arg(v);
        break;
    case Codificacao::ValorSemPonto:
        if (!casa(QStringLiteral("[0-9]+"), v))
            return QStringLiteral("\"%1\" não é um valor só de algarismos completado com zeros").arg(v);
        break;
    case Codificacao::Inscricao:
        if (branco)
            return QStringLiteral("inscrição em branco (sem inscrição: ISENTO)");
        if (v.startsWith(u' '))
            return QStringLiteral("texto começa com espaço");
        break;
    case Codificacao::ComoEsta:
        if (f.soDigitos && !casa(QStringLiteral("[0-9]*"), v))
            return QStringLiteral("\"%1\" tem caracteres que não são dígitos").arg(v);
        break;
    }
    // The accepted values are matched against the whole field, padding included, so a pattern in
    // the layout must allow for the blanks or zeros that fill the width.
    if (!f.permitidos.isEmpty() && !casa(f.permitidos, v))
        return QStringLiteral("\"%1\" não é um valor aceito").arg(v);
    return {};
}

/// Why the bytes are no text of the code page; empty when they are.
QString defeitoDaPagina(const LayoutFixo &layout, const QByteArray &bytes)
{
    // Decoding puts U+FFFD in place of invalid bytes, so finding it means damage, unless the input
    // itself holds EF BF BD, the valid encoding of that character.
    if (layout.pagina() == CodigoPagina::Utf8) {
        const QString t = QString::fromUtf8(bytes);
        if (t.contains(QChar::ReplacementCharacter) && !bytes.contains("\xEF\xBF\xBD"))
            return QStringLiteral("bytes fora do código UTF-8");
        return {};
    }
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        // These five byte values have no character assigned in Windows-1252.
        if (b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D)
            return QStringLiteral("byte 0x%1 fora do código Windows-1252").arg(b, 2, 16, QLatin1Char('0')).toUpper();
    }
    return {};
}

void leLinha(const LayoutFixo &layout, const QByteArray &bytes, int numero, ArquivoLido &arquivo)
{
    auto erro = [&](const QString &registro, int campo, const QString &mensagem) {
        arquivo.erros.append({registro, numero, campo, mensagem});
    };
    // Without readable text or a known record type there are no widths to slice by, so such a line
    // yields one error and no record.
    if (const QString d = defeitoDaPagina(layout, bytes); !d.isEmpty()) {
        erro({}, 0, d);
        return;
    }
    const QString linha = layout.decodifica(bytes);
    const RegistroFixo *r = layout.registroDaLinha(linha);
    if (!r) {
        erro({}, 0, QStringLiteral("registro desconhecido \"%1\"").arg(linha.left(8)));
        return;
    }
    // Every field has its width; a field of variable width takes what the others leave.
    QVector<int> larguras;
    int fixos = 0;
    int variavel = -1;
    for (int i = 0; i < r->campos.size(); ++i) {
        const CampoFixo &f = r->campos.at(i);
        larguras.append(f.largura);
        if (f.variavel())
            variavel = i;
        else
            fixos += f.largura;
    }
    // With fixed fields adding up to 30 and a variable field of 1 to 50, a line of 42 characters
    // gives that field 12, and lengths from 31 to 80 are accepted. Only one index is kept, so a
    // record can have one variable field.
    if (variavel >= 0) {
        const CampoFixo &f = r->campos.at(variavel);
        const int resta = int(linha.size()) - fixos;
        if (resta < f.larguraMinima || resta > f.largura)
            erro(r->codigo, 0, QStringLiteral("linha de %1 caracteres; o registro tem de %2 a %3")
                                   .arg(linha.size()).arg(fixos + f.larguraMinima).arg(fixos + f.largura));
        else
            larguras[variavel] = resta;
    } else if (linha.size() != fixos) {
        // A wrong length is reported but does not end the reading: the fields are still sliced, so
        // their own errors show as well.
        erro(r->codigo, 0, QStringLiteral("linha de %1 caracteres; o registro tem %2").arg(linha.size()).arg(fixos));
    }
    RegistroLido lido;
    lido.codigo = r->codigo;
    lido.linha = numero;
    int pos = 0;
    for (int i = 0; i < r->campos.size(); ++i) {
        const CampoFixo &f = r->campos.at(i);
        // Once one field runs past the end of the line, the later positions mean nothing, so only
        // the first missing field is reported and campos holds just the fields read before it.
        if (pos + larguras.at(i) > linha.size()) {
            erro(r->codigo, f.numero, QStringLiteral("campo ausente (%1)").arg(f.fonte));
            break;
        }
        const QString v = linha.mid(pos, larguras.at(i));
        pos += larguras.at(i);
        lido.campos.append(v);
        const QString defeito = defeitoDoCampo(f, v);
        if (!defeito.isEmpty())
            erro(r->codigo, f.numero,
                 f.fonte.isEmpty() ? defeito : QStringLiteral("%1 (%2)").arg(defeito, f.fonte));
    }
    arquivo.registros.append(lido);
}

} // namespace

ArquivoLido le(const LayoutFixo &layout, const QByteArray &conteudo)
{
    ArquivoLido arquivo;
    qsizetype ini = 0;
    int numero = 0;
    while (ini < conteudo.size()) {
        ++numero;
        const qsizetype cr = conteudo.indexOf("\r\n", ini);
        const qsizetype fim = cr < 0 ? conteudo.size() : cr;
        QByteArray linha = conteudo.mid(ini, fim - ini);
        if (cr < 0)
            arquivo.erros.append({{}, numero, 0, QStringLiteral("a última linha não termina com CR LF")});
        // Stray CR or LF bytes become spaces one for one, so the field positions hold and the
        // control character check does not report the same fault again.
        if (linha.contains('\r') || linha.contains('\n')) {
            arquivo.erros.append({{}, numero, 0, QStringLiteral("quebra de linha sem CR LF no meio da linha")});
            linha.replace('\r', ' ').replace('\n', ' ');
        }
        leLinha(layout, linha, numero, arquivo);
        ini = cr < 0 ? conteudo.size() : cr + 2;
    }
    if (numero == 0)
        arquivo.erros.append({{}, 0, 0, QStringLiteral("arquivo vazio")});
    return arquivo;
}

ArquivoLido leArquivo(const LayoutFixo &layout, const QString &caminho)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly)) {
        ArquivoLido a;
        a.erros.append({{}, 0, 0, QStringLiteral("não foi possível ler %1: %2").arg(caminho, f.errorString())});
        return a;
    }
    return le(layout, f.readAll());
}

} // namespace fixos
