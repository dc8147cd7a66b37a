#!/usr/bin/env python3
"""markdown_links.py [ROOT]: every relative link and picture in the project's Markdown files resolves:
the file or folder it names exists, and a #fragment names a heading of the Markdown file it points
into, as GitHub and GitLab make anchors of headings. Links with a scheme (https:, mailto:) are left
alone; so is what stands in code. Prints each broken link as FILE:LINE: TARGET, and fails on any."""

import pathlib
import re
import subprocess
import sys

LINK = re.compile(r"!?\[(?:[^\[\]]|\[[^\]]*\])*\]\(\s*<?([^)\s>]+)>?(?:\s+\"[^\"]*\")?\s*\)")
HTML = re.compile(r"<(?:img|a)\s[^>]*?(?:src|href)=\"([^\"]+)\"", re.IGNORECASE)


def markdown_files(root):
    try:
        listed = subprocess.run(["git", "-C", str(root), "ls-files", "*.md"], capture_output=True, text=True,
                                check=True).stdout.split()
        return [root / name for name in listed]
    except (OSError, subprocess.CalledProcessError):
        return sorted(p for p in root.rglob("*.md") if not any(part.startswith(("build", ".")) for part in p.parts))


def without_code(text):
    """The text with fenced code blocks and inline code blanked, line numbers kept."""
    lines, fenced = [], False
    for line in text.split("\n"):
        if line.lstrip().startswith("```"):
            fenced = not fenced
            lines.append("")
        else:
            lines.append("" if fenced else re.sub(r"`[^`]*`", "``", line))
    return lines


def anchors(path):
    """The anchors of a Markdown file's headings, as GitHub makes them."""
    found, seen = set(), {}
    for line in without_code(path.read_text(encoding="utf-8")):
        heading = re.match(r"#{1,6}\s+(.*?)\s*#*\s*$", line)
        if not heading:
            continue
        text = re.sub(r"[`*_]|\[([^\]]*)\]\([^)]*\)", lambda m: m.group(1) or "", heading.group(1))
        slug = re.sub(r"[^\w\- ]", "", text.lower()).replace(" ", "-")
        count = seen.get(slug, 0)
        seen[slug] = count + 1
        found.add(slug if count == 0 else f"{slug}-{count}")
    return found


def broken_links(root):
    for page in markdown_files(root):
        for number, line in enumerate(without_code(page.read_text(encoding="utf-8")), 1):
            for target in LINK.findall(line) + HTML.findall(line):
                if re.match(r"[a-z][a-z0-9+.-]*:", target, re.IGNORECASE):
                    continue
                name, _, fragment = target.partition("#")
                where = (page.parent / name).resolve() if name else page
                if not where.exists():
                    yield f"{page.relative_to(root)}:{number}: {target} (no such file)"
                elif fragment and where.suffix == ".md" and fragment not in anchors(where):
                    yield f"{page.relative_to(root)}:{number}: {target} (no such heading)"


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).parent.parent).resolve()
    broken = list(broken_links(root))
    for link in broken:
        print(link)
    return 1 if broken else 0


if __name__ == "__main__":
    sys.exit(main())
