#!/bin/bash
# Remakes the workbooks LibreOffice saved from CSV files, as a user who opens a CSV file in
# Calc with its default column types and saves it as .xlsx or .ods would: the ISBN columns
# become numbers (ISBN-10 without its leading zero), the dates dates. Needs
# libreoffice-calc-nogui (not needed by the tests, which read the files kept here).
set -euo pipefail
cd "$(dirname "$0")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf '\xEF\xBB\xBFTitle,ISBN,Authors,Publication date,Page count\r\nLalka,0441172717,Bolesław Prus,1890,680\r\nDiuna,9780141439518,Frank Herbert,1965,412\r\nZażółć gęślą jaźń,0306406152,Anna Nowak; Jan Kowalski,2001-05-03,99\r\n' > "$work/calc-books.csv"
printf 'Book Id,Title,Author,Author l-f,Additional Authors,ISBN,ISBN13,My Rating,Average Rating,Publisher,Binding,Number of Pages,Year Published,Original Publication Year,Date Read,Date Added,Bookshelves,Bookshelves with positions,Exclusive Shelf,My Review,Spoiler,Private Notes,Read Count,Owned Copies\n2767052,"The Hunger Games (The Hunger Games, #1)",Suzanne Collins,"Collins, Suzanne",,"=""0439023483""","=""9780439023481""",4,4.33,Scholastic Press,Hardcover,374,2008,2008,,2024/01/05,,,read,,,,1,1\n' > "$work/calc-goodreads.csv"
# 44: comma, 34: double quote, 76: UTF-8, 1: the first line to read.
for target in xlsx ods; do
    HOME="$work" soffice --headless --infilter=CSV:44,34,76,1 --convert-to "$target" --outdir . "$work/calc-books.csv" >/dev/null
done
HOME="$work" soffice --headless --infilter=CSV:44,34,76,1 --convert-to xlsx --outdir . "$work/calc-goodreads.csv" >/dev/null
