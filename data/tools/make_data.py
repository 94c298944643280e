#!/usr/bin/env python3
"""Writes the installation's text data files in data/:

    Triv1.dat     100 true/false questions: "question","T" per line
    Plays.dat     20 play descriptions: "description" per line
    Nextques.dat  the question rotation counter, 0 for a new installation
    money.dat     the standings ledger: the sentinel record alone
    money1.dat    the ledger each new season starts from: the same
    winner.dat    the name shown as the last BBS Bowl winner

All are in the game's comma-separated form: text in double quotes (a double
quote inside a text cannot be written, so no text holds one), numbers in
plain decimal, lines ending in CR LF.

Run it from anywhere: python3 data/tools/make_data.py
"""

import os

DATA = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# Each question fits on row 18 from column 6 (74 characters at most) and is
# true as of 2026 in a way that does not change from season to season.
QUESTIONS = [
    ("A touchdown is worth six points before the try.", "T"),
    ("The Kansas City Chiefs won the first Super Bowl.", "F"),
    ("The field is 100 yards long from goal line to goal line.", "T"),
    ("A team must gain fifteen yards to earn a new first down.", "F"),
    ("Red Grange was nicknamed the Galloping Ghost.", "T"),
    ("A field goal is worth three points.", "T"),
    ("The crossbar of a goal post is 15 feet above the ground.", "F"),
    ("The 1972 Miami Dolphins won every game including the Super Bowl.", "T"),
    ("A player who makes a fair catch may then run the ball upfield.", "F"),
    ("Each end zone is ten yards deep.", "T"),
    ("Dick Butkus played linebacker for the Green Bay Packers.", "F"),
    ("A safety scores two points for the defense.", "T"),
    ("The Pro Football Hall of Fame is located in Chicago.", "F"),
    ("Each team has eleven players on the field during a play.", "T"),
    ("Joe Namath guaranteed a win before the Jets won Super Bowl III.", "T"),
    ("In the NFL a kicked extra point after a touchdown is worth two points.", "F"),
    ("A regulation football field is 160 feet wide.", "T"),
    ("Franco Harris made the Immaculate Reception for the Pittsburgh Steelers.", "T"),
    ("An offside foul costs the guilty team fifteen yards.", "F"),
    ("The goal line itself is part of the end zone.", "T"),
    ("Tom Brady won all of his Super Bowl titles with the Patriots.", "F"),
    ("An NFL game has four quarters of fifteen minutes each.", "T"),
    ("NFL officials wear blue and white striped shirts.", "F"),
    ("Walter Camp is known as the Father of American Football.", "T"),
    ("For a touchdown the whole ball must cross the goal line.", "F"),
    ("Yard lines cross the field every five yards.", "T"),
    ("Dwight Clark made The Catch against the Los Angeles Rams.", "F"),
    ("A false start by the offense is a five-yard penalty.", "T"),
    ("The first college football game was Rutgers against Princeton in 1869.", "T"),
    ("A forward pass may be thrown from well past the line of scrimmage.", "F"),
    ("Barry Sanders played his entire NFL career with the Detroit Lions.", "T"),
    ("Including both end zones a regulation field is 100 yards long.", "F"),
    ("An offense may throw only one forward pass on each play.", "T"),
    ("The Dallas Cowboys won the 1967 Ice Bowl in Green Bay.", "F"),
    ("NFL goal post uprights stand 18 feet 6 inches apart.", "T"),
    ("A lateral pass may be thrown anywhere on the field.", "T"),
    ("The Heisman Trophy is given each year to the best NFL player.", "F"),
    ("The first Super Bowl was played in January 1967.", "T"),
    ("A delay of game penalty costs the offense fifteen yards.", "F"),
    ("Pylons mark the corners of each end zone.", "T"),
    ("Joe Montana played his whole NFL career with the 49ers.", "F"),
    ("A pitch that travels forward counts as a forward pass.", "T"),
    ("The AFL and NFL merger took full effect in 1985.", "F"),
    ("Emmitt Smith holds the NFL record for career rushing yards.", "T"),
    ("A kickoff that goes out of bounds untouched is a foul on the kicking team.", "T"),
    ("NFL goal posts stand on the goal lines at the front of the end zones.", "F"),
    ("The official NFL ball is made of cowhide leather.", "T"),
    ("The Cleveland Browns were named after the running back Jim Brown.", "F"),
    ("In college football a runner is down once his knee touches the ground.", "T"),
    ("The 2007 New England Patriots won every game including the Super Bowl.", "F"),
    ("NFL catches need two feet in bounds while college catches need one.", "T"),
    ("A team that kicks a field goal then receives the next kickoff.", "F"),
    ("Peyton Manning won Super Bowls with both the Colts and the Broncos.", "T"),
    ("The first down chain measures a distance of fifteen yards.", "F"),
    ("After a safety the team scored upon must free kick to its opponent.", "T"),
    ("Doug Flutie threw his famous Hail Mary pass for Notre Dame.", "F"),
    ("The league that became the NFL was founded in 1920.", "T"),
    ("A player who steps on the sideline is still in bounds.", "F"),
    ("An interception is a forward pass caught by a defensive player.", "T"),
    ("Deion Sanders never played Major League Baseball.", "F"),
    ("Super Bowl LI was the first Super Bowl decided in overtime.", "T"),
    ("A pick six is a touchdown scored on a kickoff return.", "F"),
    ("The NFL referee wears a white cap while the other officials wear black.", "T"),
    ("Dan Marino won two Super Bowls with the Miami Dolphins.", "F"),
    ("Each NFL team gets three timeouts in each half.", "T"),
    ("The Super Bowl Shuffle was recorded by the Dallas Cowboys.", "F"),
    ("A drop kick is made as the ball bounces up off the ground.", "T"),
    ("An NFL playoff game can end in a tie after one overtime period.", "F"),
    ("The Buffalo Bills lost four Super Bowls in a row in the 1990s.", "T"),
    ("A punt is kicked while a teammate holds the ball on the ground.", "F"),
    ("Gale Sayers once scored six touchdowns in a single NFL game.", "T"),
    ("NFL kickers may use a tee when trying a field goal.", "F"),
    ("The Steel Curtain was the nickname of the Pittsburgh Steelers defense.", "T"),
    ("The Purple People Eaters played for the Los Angeles Rams.", "F"),
    ("A sack is a tackle of the passer behind the line of scrimmage.", "T"),
    ("George Halas was the first president of the league that became the NFL.", "F"),
    ("Tom Dempsey kicked a 63-yard field goal for the Saints in 1970.", "T"),
    ("A forward pass that hits the ground before it is caught is complete.", "F"),
    ("An NFL regular season game can still end in a tie after overtime.", "T"),
    ("Knute Rockne was the famous head coach at the University of Michigan.", "F"),
    ("The Vince Lombardi Trophy goes to the winner of the Super Bowl.", "T"),
    ("Defenders may not advance a recovered fumble in the NFL.", "F"),
    ("The Music City Miracle was a kickoff return for the Tennessee Titans.", "T"),
    ("Reggie White was known as the Minister of Offense.", "F"),
    ("On an onside kick the kicking team may recover the ball after 10 yards.", "T"),
    ("The forward pass was legal from the very first college football game.", "F"),
    ("The Rose Bowl is the oldest college bowl game still played.", "T"),
    ("John Elway never won a Super Bowl.", "F"),
    ("Coaches throw a red flag to challenge a ruling in the NFL.", "T"),
    ("Brett Favre spent his entire NFL career with the Green Bay Packers.", "F"),
    ("Walter Payton played his whole NFL career with the Chicago Bears.", "T"),
    ("In the shotgun formation the quarterback takes the snap under center.", "F"),
    ("David Tyree made the Helmet Catch in Super Bowl XLII.", "T"),
    ("The Super Bowl is played at the home field of the higher seeded team.", "F"),
    ("The 1958 NFL Championship Game was decided in sudden death overtime.", "T"),
    ("Barry Sanders was nicknamed Sweetness.", "F"),
    ("Twisting an opponent's face mask is a 15-yard foul in the NFL.", "T"),
    ("A blitz sends extra receivers deep on a passing play.", "F"),
    ("Jim Thorpe won Olympic gold medals before playing pro football.", "T"),
    ("Super Bowl 50 was written with Arabic numerals instead of Roman ones.", "T"),
]

# Each description fits on row 21 from column 15 (55 characters at most).
PLAYS = [
    "Play action fake and a bomb down the sideline!",
    "The halfback bursts through a hole up the middle!",
    "The quarterback rolls right and hits the tight end!",
    "A quick slant caught in stride over the middle!",
    "Toss sweep left... and he turns the corner!",
    "Screen pass with a wall of blockers out in front!",
    "A draw play fools the blitz and he breaks free!",
    "Reverse! The receiver races around the end!",
    "Option pitch to the tailback and he's loose!",
    "The tight end shakes off a tackle and rumbles on!",
    "Deep post route... a diving fingertip catch!",
    "Flea flicker! The whole defense bit on it!",
    "Fullback dive... he drags three tacklers along!",
    "Out route to the sideline and a spin move upfield!",
    "The quarterback scrambles and finds an open man!",
    "Stiff arm! The runner sheds the linebacker!",
    "Bubble screen and a jump cut past the safety!",
    "A crossing route splits the two safeties!",
    "Power run off tackle behind the pulling guard!",
    "Hard count, quick snap, and a sneak up the gut!",
]

# Shown on the welcome screen as the last BBS Bowl winner until the first
# Bowl of this installation is won.
FIRST_WINNER = "Nobody Yet - Be the First!"

SENTINEL = '"dummy record",0,"11-03-1994"'


def quoted(text):
    if '"' in text:
        raise ValueError("a text of this form cannot hold a double quote: %r" % text)
    return '"%s"' % text


def write_lines(name, lines):
    with open(os.path.join(DATA, name), "wb") as fh:
        fh.write("".join(line + "\r\n" for line in lines).encode("ascii"))
    print("wrote %s (%d lines)" % (name, len(lines)))


def main():
    write_lines("Triv1.dat", ["%s,%s" % (quoted(q), quoted(a)) for q, a in QUESTIONS])
    write_lines("Plays.dat", [quoted(p) for p in PLAYS])
    write_lines("Nextques.dat", ["0"])
    write_lines("money.dat", [SENTINEL])
    write_lines("money1.dat", [SENTINEL])
    write_lines("winner.dat", [quoted(FIRST_WINNER)])


if __name__ == "__main__":
    main()
