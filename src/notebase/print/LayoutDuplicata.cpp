/*
 * Turns rows of a work list into numbered text slots and places them on a text job by the lines of
 * a layout. The slots of a duplicata are filled from its row first; the layout is then walked once
 * for each duplicata, giving a list of page-relative positions, and the print adds the page offset
 * to them. The numbers of a layout line are read by the note layout's own readers, so a bad line
 * raises the same error in both formats.
 */
#include "notebase/print/LayoutDuplicata.h"

#include "notebase/print/CamposNota.h"
#include "notebase/print/PreenchimentoNota.h"
#include "services/Funcoes.h"

namespace {
const QString LDP_C12 = QStringLiteral("Comp12");
const QString LDP_C20 = QStringLiteral("Comp20");
constexpr int LDP_LINHAS_PAGINA = 36;

QString ldpValor(const Decimal &v) { return PreencheEspacos(formatNumber(v, QStringLiteral("###,##0.00")), 10); }
}

void CamposDuplicata::limpa()
{
    for (Slot &s : m_slots)
        s = Slot();
}

void CamposDuplicata::set(int slot, const QString &texto, const QString &fonte)
{
    // A slot outside 1 to 127 is ignored without an error; index 0 of the array holds nothing.
    if (valido(slot))
        m_slots[size_t(slot)] = Slot{texto, fonte};
}

QString CamposDuplicata::texto(int slot) const { return valido(slot) ? m_slots[size_t(slot)].texto : QString(); }
QString CamposDuplicata::fonte(int slot) const { return valido(slot) ? m_slots[size_t(slot)].fonte : QString(); }

void PreencheDuplicata(CamposDuplicata &c, const RegistroNota &r, bool naoRecebidos)
{
    auto a = [&r](const char *col) { return r.aparado(QLatin1String(col)); };
    c.limpa();
    const QDate emissao = r.valor(QStringLiteral("DTECRE")).toDate();
    c.set(1, emissao.isValid() ? FormataData(emissao, QStringLiteral("dd")) + " de " + MesExtenso(emissao).trimmed() + " de "
                                     + FormataData(emissao, QStringLiteral("yyyy"))
                               : QString(),
          LDP_C12);
    c.set(2, ldpValor(r.decimal(QStringLiteral("TOTCRE"))), LDP_C12);
    const int nota = r.inteiro(QStringLiteral("NRONFS"));
    const int pedido = r.inteiro(QStringLiteral("NUMRES"));
    // The note number goes first; without one the order number takes its place, and with neither
    // above 0 the slot is empty.
    c.set(3, nota > 0 ? PreencheEspacos(QString::number(nota), 8) : pedido > 0 ? PreencheEspacos(QString::number(pedido), 8) : QString(),
          LDP_C12);
    const Decimal valor = r.decimal(naoRecebidos ? QStringLiteral("VLSCRP") : QStringLiteral("VLPCRP"));
    c.set(4, ldpValor(valor), LDP_C12);
    c.set(5, PreencheZeros(a("NROCRP"), 3), LDP_C12);
    const QDate vencimento = r.valor(QStringLiteral("DTVCRP")).toDate();
    c.set(6, vencimento.isValid() ? FormataData(vencimento) : QString(), LDP_C12);
    c.set(7, a("NOMCLI"), LDP_C12);
    c.set(8, PreencheZeros(a("CODCLI"), 10), LDP_C12);
    c.set(9, a("TECCLI") + ' ' + a("ENCCLI") + ',' + a("NRCCLI") + ' ' + a("RFCCLI") + ' ' + a("BACCLI"), LDP_C12);
    c.set(10, a("CICCLI"), LDP_C12);
    c.set(11, a("UFCCLI"), LDP_C12);
    c.set(12, a("CECCLI").left(5) + '-' + a("CECCLI").mid(5, 3), LDP_C12);
    const QString doc = SoNumeros(a("CGCCLI")).trimmed();
    // More than 11 digits get the 14-digit CNPJ mask, and 11 or fewer get the CPF one.
    c.set(13, doc.size() > 11 ? PreenchimentoNota::mascaraCnpj(doc) : PreenchimentoNota::mascaraCpf(doc), LDP_C12);
    c.set(14, a("INSCLI"), LDP_C12);
    c.set(15, QStringLiteral(" "), LDP_C12);
    QString extenso = ValorExtenso(valor.rounded(2).toDouble()).trimmed();
    // The words fill two lines of 75: a text of 60 characters gets 90 asterisks, so slot 16 holds
    // the text and 15 of them, and slot 17 holds the other 75.
    if (extenso.size() < 150)
        extenso += RepeteTexto(QStringLiteral("*"), 150 - int(extenso.size()));
    c.set(16, extenso.mid(0, 75), LDP_C20);
    c.set(17, extenso.mid(75, 75), LDP_C20);
}

QString LayoutDuplicata::arquivo() { return LayoutNota::arquivo(QStringLiteral("DUPCOL.TXT")); }

QString LayoutDuplicata::mensagemNaoEncontrado()
{
    return QStringLiteral("Arquivo de Configuração da Duplicata não Encontrado DUPCOL.TXT . Consulte o Administrador do "
                          "Sistema para Maiores Informações");
}

bool LayoutDuplicata::carrega(const QString &caminho)
{
    LayoutNota l;
    if (!l.carrega(caminho))
        return false;
    // The lines held are replaced only after a successful read, so a failed load keeps the earlier
    // layout.
    m_linhas = l.linhas();
    return true;
}

LayoutDuplicata::Tipo LayoutDuplicata::tipo(const QString &linha)
{
    if (linha.trimmed().isEmpty() || !linha.contains(QLatin1String("Sim")))
        return Tipo::Ignorada;
    return linha.contains(QLatin1String("salto")) ? Tipo::Salto : Tipo::Campo;
}

QList<PosicaoDuplicata> LayoutDuplicata::percorre(const CamposDuplicata &campos) const
{
    QList<PosicaoDuplicata> out;
    int linha = 0;
    for (int i = 0; i < m_linhas.size(); ++i) {
        const QString &l = m_linhas.at(i);
        const Tipo t = tipo(l);
        if (t == Tipo::Ignorada)
            continue;
        // Both numbers are read for a salto line too, so its column must be a number although it
        // is not used. The row is advanced before the checks below, since a line that prints
        // nothing still moves the ones after it.
        const int avanco = LayoutNota::linhas(l, i);
        const int coluna = LayoutNota::coluna(l, i);
        linha += avanco;
        if (t == Tipo::Salto)
            continue; // the position carries no text
        const int slot = LayoutNota::campo(l, i);
        TextStyle estilo;
        if (!CamposDuplicata::valido(slot) || !CamposNota::estilo(campos.fonte(slot), estilo))
            continue;
        if (linha < 1 || linha > MaiorPosicao || coluna < 1 || coluna > MaiorPosicao)
            continue;
        out.append(PosicaoDuplicata{linha, coluna, slot, campos.texto(slot), estilo});
    }
    return out;
}

void ImprimeDuplicatas(TextPrintJob &job, const LayoutDuplicata &layout, const QList<CamposDuplicata> &duplicatas)
{
    QList<QList<PosicaoDuplicata>> paginas;
    for (const CamposDuplicata &d : duplicatas)
        paginas.append(layout.percorre(d));

    TextPrintSettings &st = job.settings();
    st.columns = 136;
    st.linesPerInch = 6;
    st.defaultPitch = 17;
    st.pageLength = LDP_LINHAS_PAGINA;
    st.transliterate = true;
    job.open();
    int base = 0;
    for (const QList<PosicaoDuplicata> &posicoes : paginas) {
        int maior = 0;
        for (const PosicaoDuplicata &p : posicoes) {
            job.print(base + p.linha, p.coluna, p.texto, p.estilo);
            maior = qMax(maior, p.linha);
        }
        // The next duplicata starts on the page after the last row this one used.
        const int paginasUsadas = qMax(1, (maior + LDP_LINHAS_PAGINA - 1) / LDP_LINHAS_PAGINA);
        // The rows used are rounded up to whole pages: a last row of 36 gives 71 / 36 = 1 page,
        // while 37 gives 72 / 36 = 2, so the next duplicata starts 72 rows on. With nothing
        // placed, qMax still counts one page.
        base += paginasUsadas * LDP_LINHAS_PAGINA;
    }
    job.close();
}
