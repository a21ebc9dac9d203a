#!/usr/bin/python3
# Writes the .xls workbooks of the import tests (BIFF8, through Debian's python3-xlwt):
#   itens.xls    the import sheet: headings, three items, a row whose column 1 is empty (the end)
#                and a row after it that is never read;
#   celulas.xls  text, whole and fractional numbers, a date cell, an empty cell.
# Run from this folder: ./gera_xls.py
import datetime
import xlwt

DATA = xlwt.easyxf(num_format_str='dd/mm/yyyy')


def linha(codigo, qtd, valor, adicao=1.0, numdi='2611111111'):
    c = [None] * 42
    c[0] = 'x'
    c[1] = codigo
    c[2] = qtd
    c[6], c[7], c[8] = 100.0, 5.0, 18.0
    c[13], c[16], c[18] = 80.0, 90.0, 1.5
    c[19], c[20] = adicao, 1.0
    c[21] = numdi
    c[22] = datetime.date(2011, 3, 1)
    c[23] = datetime.date(2011, 3, 4)
    c[24], c[25], c[26] = 'SP', 'EXP-77', 'PORTO DE SANTOS'
    c[27], c[28], c[29], c[30], c[31], c[32], c[33] = 200.0, 20.0, 10.0, 3.0, 2.0, 2.1, 9.65
    c[37], c[38], c[39] = '00', '01', '01'
    c[41] = valor
    return c


def grava(nome, linhas):
    wb = xlwt.Workbook(encoding='utf-8')
    ws = wb.add_sheet('Import')
    for r, l in enumerate(linhas):
        for c, v in enumerate(l):
            if v is None:
                continue
            if isinstance(v, datetime.date):
                ws.write(r, c, v, DATA)
            else:
                ws.write(r, c, v)
    wb.add_sheet('Outra').write(0, 0, 'nao')
    wb.save(nome)


grava('itens.xls', [
    ['C%d' % (i + 1) for i in range(42)],
    linha('X001.0012.00009', 2.0, 12.5),
    linha('001.0012.00009', 3.0, 7.0, 2.0, '2622222222'),
    linha('001.0012.00009', 1.0, 1.0),
    [None, '001.0012.00009'],
    linha('001.0012.00009', 9.0, 9.0),
])
grava('celulas.xls', [
    ['Código', 'Qtd', None, 'Data'],
    ['X001.0012.00009', 12.0, 0.625, datetime.date(2011, 3, 1)],
    ['12,5', 'abc', '', '31/02/2011'],
])
