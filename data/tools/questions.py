"""The question bank as written: one question a line, in the form

    ANSWER TOPICS: QUESTION

ANSWER is T or F; TOPICS names, separated by commas, the facts and people
the question is about (two questions sharing a topic are never asked within
one window of sixteen, so no game asks the same fact twice or gives one
answer away with another); QUESTION is at most 74 characters and holds no
double quote. Two kinds of entry among the topics are marks, not topics:
"@" marks a question on the years since 2000, and "~NAME" names the decoy
of a false question (the wrong school, team or city it offers), which no
more than two questions may use.

Every question is true or false as of 2026 in a way that does not change
from season to season (a record is "retired as the leader", not "holds the
record"), and names its league wherever the rule differs between the NFL,
college, high school or Canadian football.

make_data.py writes these questions to Triv1.dat in an order that no simple
guessing pattern beats; check_data.py checks the file against the topics.
"""

import os

QUESTIONS_TEXT = """\
T sb54,@: The Chiefs won Super Bowl LIV after trailing 20 to 10 in the 4th quarter.
T grange: Red Grange was nicknamed the Galloping Ghost.
F field-crossbar: The crossbar of a goal post is 15 feet above the ground.
T dolphins72,shula: The 1972 Miami Dolphins won every game including the Super Bowl.
F rule-fair-catch: A player who makes a fair catch may then run the ball upfield.
T rule-eleven: An NFL team may have at most eleven players on the field for a play.
T namath,sb3: Joe Namath guaranteed a win before the Jets won Super Bowl III.
F rule-offside: An offside foul costs the guilty team fifteen yards.
T brady,bucs-lv,@: Tom Brady won Super Bowl LV with the Tampa Bay Buccaneers.
F rule-td-plane: For a touchdown the whole ball must cross the goal line.
F the-catch,~rams: Dwight Clark made The Catch against the Los Angeles Rams.
T first-game: The first college football game was Rutgers against Princeton in 1869.
T rule-pass-behind: A forward pass thrown from beyond the line of scrimmage is a foul.
T sanders: Barry Sanders played his entire NFL career with the Detroit Lions.
T rule-two-point: The NFL's two-point try is snapped from the two-yard line.
T rule-one-pass: In the NFL a team may throw only one forward pass on a play.
T rule-delay: In the NFL, letting the play clock run out costs the offense five yards.
F montana,~broncos: Joe Montana finished his NFL career with the Denver Broncos.
T rule-forward-pitch: A pitch that travels forward counts as a forward pass.
F merger: The AFL and NFL merger took full effect in 1985.
T emmitt: Emmitt Smith retired as the NFL's career rushing leader.
T rule-kickoff-half: Each half of an NFL game begins with a kickoff.
F field-post-position: NFL goal posts stand on the goal lines at the front of the end zones.
F paul-brown: The Cleveland Browns were named after the running back Jim Brown.
T rule-down: In college football a runner is down once his knee touches the ground.
F sb42,@: The 2007 New England Patriots won every game including the Super Bowl.
T rule-catch-feet: NFL catches need two feet in bounds while college catches need one.
F rule-after-fg: In the NFL a team that kicks a field goal then receives the kickoff.
T peyton,@: Peyton Manning won Super Bowls with both the Colts and the Broncos.
F mnf: Monday Night Football first aired on CBS in 1970.
T rule-safety-kick: In the NFL, after a safety the team scored upon must free kick.
F flutie,~notre-dame: Doug Flutie threw his famous Hail Mary pass for Notre Dame.
F apfa-1920: The league that became the NFL was founded in 1922.
F rule-sideline: A player who steps on the sideline is still in bounds.
T deion: Deion Sanders hit an MLB homer and scored an NFL TD in the same week.
T sb51,@: Super Bowl LI was the first Super Bowl decided in overtime.
T officials-cap: The NFL referee wears a white cap while the other officials wear black.
F marino: Dan Marino won two Super Bowls with the Miami Dolphins.
T bears85: The Super Bowl Shuffle was recorded by the 1985 Chicago Bears.
F nfl-ties: An NFL playoff game can end in a tie after one overtime period.
T bills-sb: The Buffalo Bills lost four Super Bowls in a row in the 1990s.
F term-punt: A punt is kicked while a teammate holds the ball on the ground.
T sayers: Gale Sayers once scored six touchdowns in a single NFL game.
F rule-tee: NFL kickers may use a tee when trying a field goal.
T steel-curtain: The Steel Curtain was the nickname of the Pittsburgh Steelers defense.
F purple-people,~rams: The Purple People Eaters played for the Los Angeles Rams.
T halas: George Halas played major league baseball for the New York Yankees.
T dempsey: Tom Dempsey kicked a 63-yard field goal for the Saints in 1970.
F sb50,newton,@: Cam Newton was named MVP of Super Bowl 50.
T nfl-ties: An NFL regular season game can end in a tie after overtime.
F rockne,~michigan: Knute Rockne was the famous head coach at the University of Michigan.
F rule-fumble-advance: Defenders may not advance a recovered fumble in the NFL.
T music-city: The Music City Miracle was a kickoff return for the Tennessee Titans.
T rule-onside: On an onside kick the kicking team may recover the ball after 10 yards.
T forward-pass-1913: Notre Dame's 1913 upset of Army helped make the forward pass famous.
T rose-bowl: The Rose Bowl is the oldest college bowl game still played.
T elway: John Elway lost three Super Bowls before he won one.
T favre,@: Brett Favre once started 297 regular season games in a row.
T payton,bears85: Walter Payton won a Super Bowl with the Chicago Bears.
T sb42,tyree,@: David Tyree made the Helmet Catch in Super Bowl XLII.
T sudden-death-1958: The 1958 NFL Championship Game was decided in sudden death overtime.
F sanders,payton: Barry Sanders was nicknamed Sweetness.
T rule-facemask: Twisting an opponent's face mask is a 15-yard foul in the NFL.
T thorpe: Jim Thorpe won Olympic gold medals before playing pro football.
T sb50,@: Super Bowl 50 was written with Arabic numerals instead of Roman ones.
F rule-touchback-punt: In the NFL a touchback on a punt puts the ball on the 35-yard line.
T rule-pi: Pass interference can be called against the offense.
F rule-holding: Offensive holding in the NFL is a twenty-yard penalty.
F rule-roughing-passer: Roughing the passer in the NFL is a five-yard penalty.
F rule-seven-on-line: An NFL offense needs at least nine players on the line at the snap.
T rule-eligible: An NFL lineman who reports as eligible may catch a forward pass.
F rule-coin-toss: In the NFL the home team's captain calls the opening coin toss.
T rule-spike: An NFL quarterback may spike the ball at once to stop the clock.
F rule-down: In the NFL a runner who slips and falls untouched is down at once.
F rule-unsportsmanlike: Unsportsmanlike conduct in the NFL is a ten-yard foul.
T rule-def-holding: Defensive holding in the NFL gives the offense an automatic first down.
T rule-pi: Defensive pass interference in the NFL is a spot foul.
T rule-pi: College defensive pass interference costs at most 15 yards.
T rule-pat-2015,@: The NFL moved the extra point snap back to the 15-yard line in 2015.
F two-point-1994: The NFL added the two-point conversion in 1974.
F two-point-ncaa: College football did not allow a two-point conversion until 2000.
T rule-fair-catch: In the NFL a fair catch is signaled by waving one arm above the head.
T forward-pass-1906: The forward pass became legal in American football in 1906.
F rule-offsetting: When fouls offset in the NFL the offense loses the down.
T field-hash: Hash marks are closer together in the NFL than in college football.
F field-uprights-hs: High school goal post uprights are narrower than NFL uprights.
T field-uprights: College goal post uprights are 18 feet 6 inches apart, as in the NFL.
F equip-stripes: The official NFL ball has white stripes around each end.
T equip-wilson: The AFL used a Spalding ball while the NFL used a Wilson.
F equip-shape: An NFL football is about 15 inches long from tip to tip.
F equip-helmet-1943: The NFL made helmets mandatory for all players in 1963.
T equip-facemask: Face masks became common on NFL helmets in the 1950s.
T staubach,term-hail-mary: Roger Staubach popularized the term Hail Mary for a desperation pass.
F term-nickel: A nickel defense uses five defensive linemen.
T term-dime: A dime defense uses six defensive backs.
T term-wishbone: The wishbone offense puts three running backs behind the quarterback.
F term-i-formation: In the I formation the fullback lines up behind the tailback.
T walsh: Bill Walsh coached the San Francisco 49ers to three Super Bowl titles.
F term-kneel: A quarterback kneel is a play used to stop the game clock.
F term-squib: A squib kick is a long, high kickoff that sails into the end zone.
T boise-2007,@: Boise State won the 2007 Fiesta Bowl on a Statue of Liberty play.
T season-length: The NFL first scheduled sixteen regular season games per team in 1978.
F season-length,@: The NFL first played a seventeen-game regular season in 2011.
T packers-sb1,lombardi,sb1: The Green Bay Packers won the first two Super Bowls.
T sb58,@: The Chiefs beat the 49ers in overtime in Super Bowl LVIII.
T sb1-venue,sb1: Super Bowl I was played at the Los Angeles Memorial Coliseum.
T sb1-name,sb1: The first Super Bowl was called the AFL-NFL World Championship Game.
F steelers-70s: The Steelers won Super Bowls after the 1974, 1975, 1977 and 1979 seasons.
T 49ers-88-89: The 49ers won the Super Bowl after both the 1988 and 1989 seasons.
T cowboys-90s: The Dallas Cowboys won three Super Bowls in four seasons in the 1990s.
F vikings-sb: The Minnesota Vikings won two Super Bowls in the 1970s.
F sb3,sb4,~chiefs: The Kansas City Chiefs were the first AFL team to win a Super Bowl.
F sb4,vikings-sb: The Minnesota Vikings beat the Kansas City Chiefs in Super Bowl IV.
T sb5: Jim O'Brien's field goal with seconds left won Super Bowl V.
T bears85: The 1985 Chicago Bears lost only one game in the regular season.
T sb36,@: The New England Patriots beat the St. Louis Rams in Super Bowl XXXVI.
F legion-of-boom,@: The Legion of Boom was the Seattle Seahawks' offensive line.
T doomsday: The Doomsday Defense belonged to the Dallas Cowboys.
F fearsome-foursome,~bears: The Fearsome Foursome was the offensive line of the Chicago Bears.
T orange-crush: The Orange Crush defense played for the Denver Broncos.
T no-name: The No-Name Defense belonged to the Miami Dolphins of the 1970s.
F monsters-midway,~lions: Monsters of the Midway is a nickname of the Detroit Lions.
T hogs: The Hogs were the offensive line of Washington's NFL team in the 1980s.
F greatest-show,~vikings: The Greatest Show on Turf was the offense of the Minnesota Vikings.
T coryell: Air Coryell was the passing offense of the San Diego Chargers.
T four-horsemen: The Four Horsemen were a Notre Dame backfield of the 1920s.
T gipp: Rockne's Win one for the Gipper talk came at halftime against Army.
F gipp,rockne: John Wayne played George Gipp in a film about Knute Rockne.
T ice-bowl,starr: Bart Starr scored the winning touchdown of the Ice Bowl on a sneak.
T heidi: The Heidi Game took its name from a TV film that cut off the game's end.
F heidi: The New York Jets beat the Oakland Raiders in the Heidi Game.
T holy-roller: The Holy Roller was a fumbled-forward touchdown by the Oakland Raiders.
F tuck-rule,@: The Tuck Rule game was played indoors under a dome.
T sea-of-hands: The Sea of Hands was a Raiders touchdown catch against the Dolphins.
T minneapolis-miracle,@: The Minneapolis Miracle was a last-play touchdown by the Vikings.
T meadowlands: The Miracle at the Meadowlands was a Giants fumble returned by the Eagles.
T elway: John Elway led The Drive against the Cleveland Browns.
F the-fumble: The Fumble was a goal-line fumble by Cleveland's Jim Brown.
T immaculate: The Immaculate Reception came in a playoff game against the Raiders.
F epic-miami: The Epic in Miami was a Super Bowl between the Dolphins and the Chargers.
T freezer-bowl: The Freezer Bowl was played in Cincinnati.
F the-comeback: The Bills once won a playoff game after trailing by 42 points.
T sb51,@: The Patriots came back from 28 to 3 down to win Super Bowl LI.
T butler,@: Malcolm Butler's goal line interception sealed Super Bowl XLIX.
T philly-special,@: The Philly Special was a trick play touchdown in Super Bowl LII.
F philly-special,@: The Eagles lost Super Bowl LII to the New England Patriots.
T sb3: The Jets were double-digit underdogs to the Colts in Super Bowl III.
T rozelle: The Super Bowl MVP trophy is named after Pete Rozelle.
F rozelle: Pete Rozelle was a head coach before he became NFL commissioner.
T starr,sb1: Bart Starr was named MVP of the first two Super Bowls.
F rice: Jerry Rice was named MVP of Super Bowl XXIV.
T rice: Jerry Rice retired as the NFL's career leader in receiving yards.
T rice: Jerry Rice played college football at Mississippi Valley State.
F payton: Walter Payton played college football at Grambling State.
F jim-brown: Jim Brown led the NFL in rushing in all nine of his seasons.
T jim-brown: Jim Brown played college football at Syracuse.
T butkus: Dick Butkus played college football at Illinois.
F unitas,~ravens: Johnny Unitas was a quarterback for the Baltimore Ravens.
F unitas: Johnny Unitas threw touchdown passes in 57 straight games.
T baugh: Sammy Baugh led the NFL in passing, punting and interceptions in 1943.
F nagurski,~packers: Bronko Nagurski played his pro football for the Green Bay Packers.
F hutson,~bears: Don Hutson was a star receiver for the Chicago Bears.
T graham: Otto Graham played in a league title game in all ten of his pro seasons.
T bednarik: Chuck Bednarik was nicknamed Concrete Charlie.
T bednarik: Chuck Bednarik played both center and linebacker for the Eagles.
T deacon: Deacon Jones is credited with coining the term sack.
T bradshaw: Terry Bradshaw quarterbacked the Steelers to four Super Bowl wins.
T staubach: Roger Staubach served in the U.S. Navy before playing for Dallas.
T staubach: Roger Staubach won the Heisman Trophy at Navy.
T namath: Joe Namath played college football at Alabama.
T montana: Joe Montana won four Super Bowls with the San Francisco 49ers.
F montana: Joe Montana was named Super Bowl MVP four times.
F young: Steve Young was a right-handed quarterback.
T marino: Dan Marino played college football at Pittsburgh.
T elway: John Elway was drafted first overall by the Baltimore Colts.
F elway: John Elway won his two Super Bowls in his first two seasons.
F aikman: Troy Aikman was the last player picked in the 1989 NFL draft.
F emmitt,~florida-state: Emmitt Smith played college football at Florida State.
T sanders: Barry Sanders won the Heisman Trophy at Oklahoma State.
T sanders: Barry Sanders ran for over 2000 yards in the 1997 season.
F dickerson: Eric Dickerson set the NFL single-season rushing record in 1986.
F peterson,@: Adrian Peterson once ran for 396 yards in a single NFL game.
T bettis: Jerome Bettis was nicknamed The Bus.
T campbell: Earl Campbell was nicknamed the Tyler Rose.
F allen,sb3: Marcus Allen was named MVP of Super Bowl III.
T dorsett: Tony Dorsett once ran 99 yards for a touchdown from scrimmage.
F franco,~notre-dame: Franco Harris played college football at Notre Dame.
F csonka: Larry Csonka was named MVP of Super Bowl IX.
T ray-lewis,sb35,@: Ray Lewis was named MVP of Super Bowl XXXV.
T reggie: Reggie White won a Super Bowl with the Green Bay Packers.
T deion: Deion Sanders played in both a Super Bowl and a World Series.
T bo: Bo Jackson won the Heisman Trophy at Auburn.
F walker,~georgia-tech: Herschel Walker won the Heisman Trophy at Georgia Tech.
T flutie: Doug Flutie won the Heisman Trophy.
T griffin: Archie Griffin won the Heisman Trophy two years in a row.
F heisman-first: The Heisman Trophy was first awarded in 1955.
T berwanger,heisman-first: Jay Berwanger won the first Heisman Trophy.
T heisman-person: John Heisman's Georgia Tech team once won a game 222 to 0.
T outland: The Outland Trophy goes to college football's best interior lineman.
F obrien: The Davey O'Brien Award honors college football's best running back.
T groza: The Lou Groza Award goes to college football's top placekicker.
F groza: Lou Groza was nicknamed The Foot.
T bryant: Bear Bryant often wore a houndstooth hat on the sideline.
F bryant,~texas-am: Bear Bryant won his national titles as head coach at Texas A&M.
T hayes: Woody Hayes was the longtime head coach at Ohio State.
T schembechler: Bo Schembechler was the longtime head coach of Michigan.
T robinson: Eddie Robinson won over 400 games as head coach at Grambling State.
T pop-warner,thorpe: Pop Warner coached Jim Thorpe at the Carlisle Indian School.
T thorpe: Jim Thorpe was the first president of the league that became the NFL.
T halas: George Halas was the Bears' founding coach and longtime owner.
T halas: George Halas coached the Chicago Bears in four separate stints.
T paul-brown: Paul Brown was the first head coach of the Cleveland Browns.
T paul-brown: Paul Brown founded the Cincinnati Bengals.
F shula: Don Shula was the first head coach of the Miami Dolphins.
F landry: Tom Landry wore a baseball cap on the sideline.
T shula: Don Shula retired as the NFL's winningest head coach.
F noll: Chuck Noll coached the Steelers to three Super Bowl titles.
T belichick,@: Bill Belichick won six Super Bowls as head coach of the Patriots.
T lombardi: Vince Lombardi's final season as a head coach was with Washington.
T ditka: Mike Ditka played tight end for the Bears before he coached them.
T madden: John Madden coached the Oakland Raiders to a Super Bowl win.
F madden: John Madden had several losing seasons as an NFL head coach.
T dungy: Tony Dungy was the first Black head coach to win a Super Bowl.
T pollard: Fritz Pollard was the first Black head coach in the NFL.
T doug-williams,black-qb: Doug Williams was the first Black quarterback to start a Super Bowl.
F kenny-washington,~lions: Kenny Washington reintegrated the NFL with the Detroit Lions.
T 73-0: The Bears beat Washington 73 to 0 in the 1940 NFL Championship Game.
T packers-owned: The Green Bay Packers are owned by shareholders from the public.
F hof: The Pro Football Hall of Fame opened in Canton, Ohio, in 1983.
F draft-first: The NFL held its first draft of college players in 1946.
F berwanger: Jay Berwanger was the last player picked in the first NFL draft.
F afl-1960: The American Football League began play in 1950.
T merger: The AFL and NFL agreed to merge in 1966.
T two-point-afl: The AFL used the two-point conversion before the NFL did.
T hunt: Lamar Hunt is credited with naming the Super Bowl.
T hunt: Lamar Hunt founded the team that became the Kansas City Chiefs.
T pro-bowl: The Pro Bowl was played in Honolulu for about three decades.
F cfl-grey-cup: The Grey Cup was first awarded in 1959.
F cfl-12: Canadian football teams play eleven players a side, as in the NFL.
T cfl-downs: In Canadian football a team gets three downs to gain ten yards.
T cfl-field: Canadian football fields are wider than NFL fields.
T cfl-rouge: In Canadian football a single point is also called a rouge.
T cfl-field: Canadian football end zones are deeper than NFL end zones.
F cfl-fair: Canadian football lets a punt returner signal for a fair catch.
T flutie: Doug Flutie played in the Canadian Football League.
T moon: Warren Moon won Grey Cups with Edmonton before joining the NFL.
T moon: Warren Moon went undrafted by the NFL after college.
F rose-bowl: Michigan lost the first Rose Bowl game to Stanford 49 to 0.
F army-navy: The Army-Navy Game was first played in 1910.
T iron-bowl: The Iron Bowl is the rivalry game between Alabama and Auburn.
F red-river,~oklahoma-state: The Red River rivalry is played between Texas and Oklahoma State.
T jug: The Little Brown Jug is a trophy between Michigan and Minnesota.
T axe: Paul Bunyan's Axe goes to the winner of Wisconsin against Minnesota.
F bucket,~illinois: The Old Oaken Bucket goes to the winner of Indiana against Illinois.
F floyd: Floyd of Rosedale is a bronze bull trophy.
T the-play: The Play was a five-lateral kickoff return by California against Stanford.
F kick-six,@,~alabama: The Kick Six was a missed field goal returned for a touchdown by Alabama.
F fifth-down: Missouri beat Colorado thanks to the Fifth Down game of 1990.
F app-state,@: Appalachian State lost to Michigan at Michigan Stadium in 2007.
T cfp,@: The College Football Playoff began with the 2014 season.
F bcs: The BCS picked college football's title game from 1978 to 1993.
F ap-poll: The Associated Press began its college football poll in 1966.
T camp: Walter Camp brought the system of downs to American football.
T roosevelt: Theodore Roosevelt pushed for safer football rules in 1905.
T ncaa: The NCAA grew out of meetings on football safety in 1905 and 1906.
F tv-1939: The first televised football game was played in 1959.
T 12th-man: The 12th Man is a famous tradition at Texas A&M.
F london,@: The NFL played its first regular season game in London in 1987.
T mexico,@: The first NFL regular season game outside the U.S. was in Mexico City.
T rule-catch-feet: An NFL receiver who leaps, catches and lands out of bounds has no catch.
T rule-kickoff-touchback: In the NFL a kickoff downed in the end zone is a touchback.
F rule-defensive-two: A defense that returns a blocked NFL extra point scores six points.
T rule-targeting: Targeting fouls in college football can get a player ejected.
F rule-horse-collar: The horse-collar tackle is legal in the NFL.
F rule-helmet: Spearing with the crown of the helmet is legal in the NFL.
T rule-roughing-kicker: Roughing the kicker in the NFL is a fifteen-yard foul.
F rule-roughing-kicker: Running into the kicker in the NFL costs fifteen yards.
T rule-motion: Only one offensive player may be in motion at the snap in the NFL.
F rule-motion: In the NFL a man in motion may move toward the line at the snap.
T cfl-motion: Canadian football lets backs run toward the line before the snap.
T rule-neutral-zone: The neutral zone is the space between the two lines of scrimmage.
T rule-offside: A defender in the neutral zone at the snap is offside.
T replay: The NFL brought back instant replay review to stay in 1999.
F nfl-ties: The NFL added overtime for regular season games in 1994.
F equip-weight: An official NFL football weighs about two pounds.
T field-hash-spot: After a play ends near a sideline the next snap is from a hash mark.
T helmet-radio: NFL quarterbacks first heard coaches through helmet radios in 1994.
T helmet-radio,@: The NFL first let one defender wear a helmet radio in 2008.
T score-2-0: An NFL forfeit is recorded as a 2 to 0 win.
T 72-41: Washington beat the Giants 72 to 41 in a 1966 NFL game.
T sayers: Gale Sayers spent his whole NFL career with the Chicago Bears.
T unitas: Johnny Unitas played college football at Louisville.
T lt: Lawrence Taylor was named NFL Most Valuable Player for 1986.
F thorpe,~harvard: Jim Thorpe played college football at Harvard.
F grange,~michigan: Red Grange played college football at Michigan.
F rockne: Knute Rockne coached Notre Dame in the 1960s.
F sb58,@,~new-orleans: Super Bowl LVIII was played in New Orleans.
T saints,sb44,@: The New Orleans Saints beat the Colts in Super Bowl XLIV.
T brees: Drew Brees played college football at Purdue.
F peyton,ole-miss,~ole-miss: Peyton Manning played college football at Ole Miss.
F eli,@,~jets: Eli Manning won his Super Bowls with the New York Jets.
T butler,@: Super Bowl XLIX was played in Glendale, Arizona.
F broncos-sb: The Denver Broncos won the first Super Bowl they played in.
F bears85,~dolphins: The Chicago Bears beat the Miami Dolphins in Super Bowl XX.
F bucs,bucs-lv,@: The Buccaneers won their first Super Bowl in their home stadium.
F cfl-td: A touchdown in Canadian football is worth seven points.
T rule-first-down: In the NFL a defensive personal foul gives the offense a first down.
F rule-crossbar: A field goal that hits the crossbar and still goes over is no good.
F griffin,~michigan-state: Archie Griffin played college football at Michigan State.
T tebow,@: Tim Tebow won the Heisman Trophy as a sophomore at Florida.
F woodson: Charles Woodson won the Heisman Trophy as a quarterback.
F the-game,~penn-state: Ohio State's rival in the game known as The Game is Penn State.
F army-navy: The Army-Navy Game is usually played in early September.
F afl-1960,~dallas-texans: The Dallas Texans won the first AFL championship.
T brady: Tom Brady played college football at Michigan.
F brady,@: Tom Brady was the first overall pick of the 2000 NFL draft.
T mahomes,@: Patrick Mahomes played college football at Texas Tech.
F rodgers,@,~oregon: Aaron Rodgers played college football at Oregon.
F favre,~packers: Brett Favre was drafted by the Green Bay Packers.
F marino: Dan Marino was the first overall pick of the 1983 NFL draft.
T moss: Randy Moss played college football at Marshall.
T stabler: Ken Stabler was nicknamed the Snake.
T campbell: Earl Campbell won the Heisman Trophy at Texas.
T dorsett: Tony Dorsett won the Heisman Trophy at Pittsburgh.
F heisman-award: The Heisman Trophy winner is chosen by the NFL's head coaches.
F saban,@,~dolphins: Nick Saban coached the Miami Dolphins to a Super Bowl.
F bryant: Bear Bryant's real first name was Robert.
F camp,~harvard: Walter Camp played college football at Harvard.
F term-touchback: A punt that rolls dead at the 5-yard line is a touchback.
F field-post-shape: NFL goal posts are shaped like the letter H.
F canton,~browns: The Canton Bulldogs later became the Cleveland Browns.
F halas,~cardinals: The Decatur Staleys later became the Chicago Cardinals.
F cardinals: The Cardinals franchise moved straight from Chicago to Arizona.
T colts-move: The Colts moved from Baltimore to Indianapolis in 1984.
F oilers,~jaguars: The Houston Oilers moved to Tennessee and became the Jaguars.
F ravens,~colts: Art Modell's team that left Cleveland in 1996 became the Baltimore Colts.
F rams-la,@: The Rams first played in Los Angeles in 2016.
T raiders-move,@: The Raiders have played home games in Oakland, LA and Las Vegas.
T chargers: The Chargers began play in the AFL in Los Angeles.
T patriots-boston: The Patriots were first known as the Boston Patriots.
T jets-titans: The Jets were first called the New York Titans.
F wrigley: The Chicago Bears played home games at Wrigley Field until 1990.
T astrodome: The Astrodome was the home of the Houston Oilers.
F sb-dome,~houston: The first indoor Super Bowl was played in the Houston Astrodome.
T sb1,sb1-tv: The first Super Bowl was shown on both CBS and NBC.
F replay-tv: Instant replay was first shown on TV during a 1990 Army-Navy game.
T peyton,sb50,@: Peyton Manning's last game as a player was a Super Bowl win.
F sb47,sb48,@,~seahawks: The Seattle Seahawks beat the Denver Broncos in Super Bowl XLVII.
T sb47,harbaugh,@: Brothers John and Jim Harbaugh coached against each other in a Super Bowl.
T sb47,@: The lights went out for over half an hour during Super Bowl XLVII.
T eli,@: Eli Manning was named MVP of two Super Bowls.
F sb43,@: James Harrison's 100-yard interception return came in Super Bowl XL.
F sb43,@: Hines Ward caught the winning touchdown pass in Super Bowl XLIII.
T sb45,rodgers,@: Aaron Rodgers was named MVP of Super Bowl XLV.
T saints,sb44,@: The Saints began the second half of Super Bowl XLIV with an onside kick.
T sb41,@: Devin Hester returned the first kickoff of Super Bowl XLI for a touchdown.
F sb38,@,~panthers: The Carolina Panthers won Super Bowl XXXVIII.
T vinatieri,sb38,@: Adam Vinatieri kicked game-winning field goals in two Super Bowls.
F lamar,@,~clemson: Lamar Jackson won the Heisman Trophy at Clemson.
F burrow,@,~ohio-state: Joe Burrow won the Heisman Trophy at Ohio State.
F newton,@,~florida: Cam Newton won the Heisman Trophy at Florida.
T peterson,@: Adrian Peterson ran for 2097 yards in the 2012 season.
T tomlinson,@: LaDainian Tomlinson scored 31 touchdowns in the 2006 season.
F tomlinson,@,~chargers: LaDainian Tomlinson played his whole NFL career with the Chargers.
T megatron,@: Calvin Johnson gained 1964 receiving yards in the 2012 season.
F megatron,@,~georgia: Calvin Johnson played college football at Georgia.
F peyton,peyton-mvp,@: Peyton Manning won four NFL MVP awards.
T brees,@: Drew Brees threw for over 5000 yards in five different seasons.
T tucker,@: Justin Tucker kicked a 66-yard field goal in a 2021 game.
F raiders-move,@: The Raiders played their first season in Las Vegas in 2018.
T chargers,@: The Chargers moved from San Diego to Los Angeles in 2017.
F texans,@: The Houston Texans played their first season in 1999.
T winless,@: The Detroit Lions lost all 16 games of the 2008 season.
T commanders,@: Washington's NFL team took the name Commanders in 2022.
F rooney-rule,@: The NFL's Rooney Rule is named after a former commissioner.
F goodell,@: Roger Goodell became NFL commissioner in 2011.
T saban,@: Nick Saban won a national title as head coach at LSU.
T meyer,cfp,@: Urban Meyer won national titles at both Florida and Ohio State.
F carroll,@,~patriots: Pete Carroll won a Super Bowl as head coach of the Patriots.
F harbaugh,@: Jim Harbaugh won a Super Bowl as head coach of the 49ers.
T harbaugh,@: Jim Harbaugh coached Michigan to the national title of the 2023 season.
T sb57,black-qb,@: Super Bowl LVII was the first with two Black starting quarterbacks.
T sb57,kelce,@: Travis and Jason Kelce played against each other in Super Bowl LVII.
T sb59,@: The Philadelphia Eagles beat the Kansas City Chiefs in Super Bowl LIX.
F sb59,@: The Chiefs won three Super Bowls in a row, LVII to LIX.
T sb56,@: The Los Angeles Rams won Super Bowl LVI in their own stadium.
F sb56,@,~bengals: Cooper Kupp won Super Bowl LVI with the Cincinnati Bengals.
T sb56,mcvay,@: Sean McVay became the youngest head coach to win a Super Bowl.
T sb53,@: Super Bowl LIII ended with a score of 13 to 3.
F sb52,philly-special,@,~atlanta: Super Bowl LII was played in Atlanta.
T bettis,sb40,@: Jerome Bettis won Super Bowl XL in his hometown of Detroit.
F roethlisberger,@,~ohio-state: Ben Roethlisberger played college football at Ohio State.
T bucs,sb37,@: The Buccaneers beat the Raiders in Super Bowl XXXVII.
T rice,sb37,@: Jerry Rice played for the Oakland Raiders in Super Bowl XXXVII.
F warner,@,~cardinals: Kurt Warner won his Super Bowl ring with the Arizona Cardinals.
T sb34,warner,@: Super Bowl XXXIV ended with a tackle one yard short of the goal line.
F vick,lamar,@: Lamar Jackson was the first quarterback to run for 1000 yards in a season.
T moss,@: Randy Moss caught 23 touchdown passes in the 2007 season.
T strahan,@: Michael Strahan had 22.5 sacks in the 2001 season.
T donald,@: Aaron Donald played his whole NFL career with the Rams.
T fitzgerald,@: Larry Fitzgerald played his whole NFL career with the Arizona Cardinals.
F witten,@,~cowboys: Jason Witten played his whole NFL career with the Dallas Cowboys.
F fitzgerald,@,~penn-state: Larry Fitzgerald played college football at Penn State.
T sherman,@: Richard Sherman played college football at Stanford.
T ed-reed,@: Ed Reed played college football at Miami.
F cfp,@,~alabama: Alabama won the first College Football Playoff title.
T cfp,@: The College Football Playoff grew to twelve teams for the 2024 season.
F luck,@: Andrew Luck won the Heisman Trophy at Stanford.
T luck,@: Andrew Luck retired from the NFL at age 29.
F caleb,@,~oklahoma: Caleb Williams won the Heisman Trophy at Oklahoma.
T hunter,@: Travis Hunter won the Heisman Trophy at Colorado.
F kyler,@,~texas-am: Kyler Murray won the Heisman Trophy at Texas A&M.
T kyler,@: Kyler Murray was a first-round pick in both baseball and football.
T lamar,@: Lamar Jackson was a unanimous choice as NFL MVP for 2019.
T beckham,@: Odell Beckham Jr. made a famous one-handed catch against Dallas in 2014.
F butt-fumble,@,~bills: The Butt Fumble was a Buffalo Bills blunder on Thanksgiving 2012.
T tuck-rule,@: The NFL did away with the tuck rule in 2013.
T sarah-thomas,@: Sarah Thomas was the first woman to officiate a Super Bowl.
F texas-05,@: USC beat Texas in the Rose Bowl to finish the 2005 season.
T osu-02,@: Ohio State won the 2002 season's national title in double overtime.
F sb39,@,~eagles: The Philadelphia Eagles beat the Patriots in Super Bowl XXXIX.
F watt,@: J. J. Watt was named NFL Defensive Player of the Year four times.
T henry,@: Derrick Henry ran for over 2000 yards in the 2020 season.
F henry,@,~auburn: Derrick Henry won the Heisman Trophy at Auburn.
F barkley,@,~giants: Saquon Barkley ran for over 2000 yards for the Giants in 2024.
T favre,@: Brett Favre played for both the Jets and the Vikings.
T josh-allen,@: Josh Allen played college football at Wyoming.
F reid,@,~eagles: Andy Reid won a Super Bowl as head coach of the Eagles.
T tomlin,@: Mike Tomlin won a Super Bowl in his second season as Steelers coach.
F sean-payton,saints,@: Sean Payton coached the Saints to two Super Bowl titles.
F sb55,bucs-lv,@,~new-orleans: Super Bowl LV was played in New Orleans.
F mahomes,@: Patrick Mahomes was drafted first overall in 2017.
F brady,@,~patriots: Tom Brady played his final NFL season with the New England Patriots.
F ravens-sb,sb35,@: The Baltimore Ravens won their first Super Bowl after the 2012 season.
F sb46,eli,@: The New England Patriots beat the New York Giants in Super Bowl XLVI.
F tebow,@,~jets: Tim Tebow won a playoff game as quarterback of the New York Jets.
F sb48,@: Super Bowl XLVIII was played in a domed stadium.
F hunter,@: Travis Hunter played only on offense at Colorado.
F cfp,@,~georgia: Georgia won the first twelve-team College Football Playoff.
F lions-2023,@: The Detroit Lions reached the Super Bowl after the 2023 season.
F commanders,@: Washington's NFL team was called the Redskins until 2010.
"""


# Topics whose questions stand further apart than one window: the regular
# season's ties after overtime and the playoffs' overtime that never ends in
# a tie are asked in games far from each other.
WIDER_GAPS = {"nfl-ties": 120}


# Questions that are right today but rest on a rule the competition
# committees revisit: re-read each of them before each season (check_data.py
# fails when one of them leaves the bank without leaving this list too).
WATCH_LIST = [
    ("The NFL's two-point try is snapped from the two-yard line.", "try spot"),
    ("Each half of an NFL game begins with a kickoff.", "kickoff rules, changed every year since 2024"),
    ("An NFL playoff game can end in a tie after one overtime period.", "overtime format"),
    ("An NFL regular season game can end in a tie after overtime.", "overtime format"),
    ("The NFL added overtime for regular season games in 1994.", "overtime history"),
    ("On an onside kick the kicking team may recover the ball after 10 yards.", "onside kick rules"),
    ("In the NFL a touchback on a punt puts the ball on the 35-yard line.",
     "punt touchback at the 20; kickoff touchbacks moved to the 35"),
    ("Defensive pass interference in the NFL is a spot foul.", "a 15-yard cap is proposed most years"),
    ("College defensive pass interference costs at most 15 yards.", "college rule book"),
    ("In the NFL a kickoff downed in the end zone is a touchback.", "kickoff rules"),
    ("Only one offensive player may be in motion at the snap in the NFL.", "motion rules"),
    ("In the NFL a man in motion may move toward the line at the snap.", "motion rules"),
    ("The NFL first let one defender wear a helmet radio in 2008.", "helmet radio rules"),
    ("In Canadian football a single point is also called a rouge.",
     "the rouge changes in 2026; the name stays"),
    ("Canadian football end zones are deeper than NFL end zones.",
     "15 yards deep from 2027, still deeper than 10"),
    ("Canadian football fields are wider than NFL fields.", "the 2027 field is shorter, not narrower"),
    ("Canadian football teams play eleven players a side, as in the NFL.", "12 a side"),
    ("In Canadian football a team gets three downs to gain ten yards.", "3 downs"),
]


# Questions a second reader did not vouch for, with the source of the doubt,
# and checked questions taken out to keep the share of true answers and the
# room in the tell classes ("dropped for balance"). None of them may come
# back into the bank unless a reading clears the doubt, or for the balanced
# ones the bank's figures allow it (check_data.py fails on a dropped question
# in Triv1.dat).
DROPPED = [
    ('A game can end with a final score of 2 to 0.',
     'names no league, and the forfeit question tells the same fact'),
    ('Tim Tebow was the first freshman to win the Heisman Trophy.',
     "answered by Tebow's Heisman as a sophomore"),
    ('The Cleveland Browns went 0 and 16 in the 2008 season.',
     "answered by the Lions' 0 and 16 of 2008"),
    ('Grantland Rice named the Four Horsemen after Notre Dame beat Army.',
     'the same fact as the Four Horsemen backfield question'),
    ('The Dallas Cowboys won the 1967 Ice Bowl in Green Bay.',
     "answered by Starr's winning sneak in the Ice Bowl"),
    ('Walter Payton was nicknamed The Bus.',
     "answered by Bettis's nickname The Bus"),
    ('NFL goal post uprights stand 23 feet 4 inches apart.',
     'answered by the college uprights question (18 feet 6 inches, as in the NFL)'),
    ("The Biletnikoff Award goes to college football's best kicker.",
     'answered by the Lou Groza Award question'),
    ('The Catch by Dwight Clark came in a Super Bowl.',
     'the same fact as The Catch against the Rams'),
    ('The Music City Miracle came in a Super Bowl.',
     'answered by the Music City Miracle kickoff return question'),
    ('A team must gain fifteen yards to earn a new first down.',
     'a giveaway: every caller knows ten yards'),
    ('In the NFL a kicked extra point after a touchdown is worth two points.',
     'a giveaway'),
    ('The Heisman Trophy is given each year to the best NFL player.',
     'a giveaway'),
    ('In the shotgun formation the quarterback takes the snap under center.',
     'a giveaway'),
    ('A blitz sends extra receivers deep on a passing play.',
     'a giveaway'),
    ('A pick six is a touchdown scored on a kickoff return.',
     'a giveaway'),
    ('The Super Bowl is played at the home field of the higher seeded team.',
     'a giveaway'),
    ('The Philadelphia Eagles won Super Bowl XV.',
     "answered by another question in the file: 'The Raiders won Super Bowl XV as a wild card team.'"),
    ('The Denver Broncos beat the San Francisco 49ers in Super Bowl XXIV.',
     "answered by shipped bank question '49ers won the Super Bowl after both the 1988 and 1989 seasons' (SB XXIV followed the 1989 season)"),
    ('Since 2020 only the top seed in each NFL conference has a playoff bye.',
     'playoff format could change by Dec 2026 (reseeding/expansion proposals); cannot vouch for 2026 rules'),
    ('Since 2022 both teams get the ball in NFL playoff overtime.',
     "exception: a safety by the kicking team on the first possession ends playoff OT, so 'both teams get the ball' is arguable"),
    ('Myles Garrett was the first overall pick of the 2016 NFL draft.',
     "answered by another question in the file: 'Jared Goff was the first overall pick of the 2016 NFL draft.'"),
    ('The Saskatchewan Roughriders play their home games in Regina.',
     "answered by another question in the file: 'Roughriders won the 2013 Grey Cup at home in Regina.'"),
    ("Ottawa's CFL team is called the Renegades.",
     "answered by another question in the file: 'The Ottawa Redblacks won the 2023 Grey Cup.' names the team"),
    ('The BC Lions play their home games in Vancouver.',
     "answered by another question in the file: 'BC Lions won the 2011 Grey Cup at home in Vancouver.'"),
    ('Doug Flutie kicked an NFL extra point with a drop kick in 2006.',
     'drop kick came on Jan 1 2006, the final game of the 2005 season: season vs calendar year ambiguity'),
    ('Lawrence Taylor was named Defensive Player of the Year four times.',
     'which award: AP DPOY 3 times (1981, 1982, 1986), but other bodies (NEA, UPI, PFWA) give other counts'),
    ('Bill Belichick became head coach at North Carolina in 2025.',
     'hired by North Carolina in Dec 2024, first season 2025: year is arguable'),
    ('Tom Flores won Super Bowls XV and XVIII as head coach of the Raiders.',
     "answers questions_2026.txt 'Washington beat the Raiders 38 to 9 in Super Bowl XVIII.' (F) and 'The Raiders won Super Bowl XV as a wild card team.': Flores winning XVIII means the Raiders won it"),
    ("A redshirt season saves a year of a college player's eligibility.",
     'not settled: NCAA eligibility reform (five years to play five seasons) was under debate in 2025-26; cannot vouch the redshirt rule still stands in Dec 2026'),
    ('The Raiders have won Super Bowls in both Oakland and Las Vegas.',
     'answer rests on the 2025 season (Super Bowl LX, Feb 2026), after early 2025, which I cannot fully vouch for; the claim can change in any later season'),
    ('Lance Alworth was nicknamed Broadway Joe.',
     "decoy gives itself away: a nickname with 'Joe' for a player named Lance; Broadway Joe is widely known as Namath"),
    ('Ed Jones was nicknamed Night Train.',
     "answered by other questions that name 'Night Train Lane' (this file: 'Night Train Lane was married to the singer Ella Fitzgerald.'; questions_2026.txt: 'Night Train Lane intercepted 14 passes as a rookie in 1952.')"),
    ("The CFL's Calgary Stampeders play their home games at BC Place.",
     "decoy gives itself away: 'BC Place' names British Columbia, and Calgary is in Alberta"),
    ('The Seahawks won Super Bowl XL.',
     "answered by shipped bank 'Jerome Bettis won Super Bowl XL in his hometown of Detroit.' (Bettis was a Steeler, so Pittsburgh won XL)"),
    ('Cincinnati won Super Bowl XXIII.',
     "answered by shipped bank 'The 49ers won the Super Bowl after both the 1988 and 1989 seasons.' (Super Bowl XXIII followed the 1988 season)"),
    ('As of 2026 the Cleveland Browns have never played in a Super Bowl.',
     "answer rests on the 2025 season (Super Bowl LX, Feb 2026), after early 2025, which I cannot fully vouch for; a dated 'never' count that can change"),
    ('As of 2026 the Atlanta Falcons have never won a Super Bowl.',
     "answer rests on the 2025 season (Super Bowl LX, Feb 2026), after early 2025, which I cannot fully vouch for; a dated 'never' count that can change"),
    ('T. J. Watt tied the NFL single-season sack record in 2021.',
     "season vs calendar year: Watt's record-tying sack came on 9 January 2022 (final week of the 2021 season), so 'in 2021' is arguable"),
    ('The Seahawks and the Buccaneers began play in 1986.',
     "answered by this file's 'The 1976 Tampa Bay Buccaneers lost each of their 14 games.' (the Bucs played in 1976, so they did not begin in 1986)"),
    ('The Steelers and Cardinals merged for the 1943 season as the Steagles.',
     "decoy gives itself away: the name 'Steagles' shows the partner was the Eagles, not the Cardinals"),
    ('Joe Burrow has started in two Super Bowls.',
     "a count that can change ('has started'): answer rests on the 2025 season (Super Bowl LX), after early 2025, which I cannot fully vouch for"),
    ('An NFL lineman may run downfield before a pass is thrown past him.',
     'exceptions make it arguable: a lineman who reports as eligible may go downfield, ineligibles may go 1 yard, and the rule applies only to passes that cross the line'),
    ("Notre Dame's home games have been on NBC every season since 1991.",
     "not sure: 'home games' can mean all or some of them, and I cannot vouch that every home game in every season since 1991 aired on NBC (streaming-only games, Shamrock Series)"),
    ('Warren Moon played in the USFL before he reached the NFL.',
     "answered by shipped bank 'Warren Moon won Grey Cups with Edmonton before joining the NFL.' (his only pro play before the NFL was in the CFL)"),
    ('The Grey Cup game is played in Toronto every year.',
     'dropped for balance: room in the class of the word every'),
    ('The Raiders won Super Bowl XV as a wild card team.',
     'dropped for balance'),
    ('Jeff Garcia played in the CFL before he played in the NFL.',
     'dropped for balance'),
    ('Sid Gillman coached the Chargers in the AFL.',
     'dropped for balance'),
    ('Reggie White played in the USFL before joining the Philadelphia Eagles.',
     'dropped for balance'),
    ('Elroy Hirsch was nicknamed Crazylegs.',
     'dropped for balance'),
    ('Tom Landry was the first head coach of the Dallas Cowboys.',
     'dropped for balance'),
    ('Bob Lilly was the first draft pick in Dallas Cowboys history.',
     'dropped for balance'),
    ('Vince Lombardi was an assistant coach with the New York Giants.',
     'dropped for balance'),
    ('Troy Aikman played his whole NFL career with the Dallas Cowboys.',
     'dropped for balance'),
    ('The last pick of the NFL draft is nicknamed Mr. Irrelevant.',
     'dropped for balance'),
    ("The Maxwell Award honors college football's player of the year.",
     'dropped for balance'),
    ('Tim Brown won the Heisman Trophy at Notre Dame.',
     'dropped for balance'),
    ('The NFL draft has had seven rounds since 1994.',
     'dropped for balance'),
]


class Question:
    __slots__ = ("answer", "topics", "text", "recent", "decoys")

    def __init__(self, answer, topics, text, recent=False, decoys=()):
        self.answer, self.topics, self.text = answer, topics, text
        self.recent, self.decoys = recent, decoys


# The questions written in 2026, in files of the same form, with lines
# starting "#" as notes. They stand apart from QUESTIONS_TEXT so that a second
# reader can check each as a list of its own.
NEW_QUESTIONS_FILES = [os.path.join(os.path.dirname(os.path.abspath(__file__)), name)
                       for name in ("questions_2026.txt", "questions_2026b.txt")]


def source_lines():
    """Every question line: QUESTIONS_TEXT, then the 2026 files."""
    lines = QUESTIONS_TEXT.splitlines()
    for path in NEW_QUESTIONS_FILES:
        with open(path, encoding="ascii") as fh:
            lines += [ln.rstrip("\n") for ln in fh
                      if ln.strip() and not ln.startswith("#")]
    return lines


def questions():
    """The questions in the order written."""
    out = []
    for number, line in enumerate(source_lines(), start=1):
        head, sep, text = line.partition(": ")
        answer, _, topics = head.partition(" ")
        if not sep or answer not in ("T", "F") or not topics:
            raise ValueError("questions line %d is not 'T|F topics: question'" % number)
        entries = [t.strip() for t in topics.split(",")]
        marks = [t for t in entries if t == "@" or t.startswith("~")]
        names = tuple(t for t in entries if t not in marks)
        if not names:
            raise ValueError("questions line %d has no topic" % number)
        out.append(Question(answer, names, text, "@" in marks,
                            tuple(t[1:] for t in marks if t.startswith("~"))))
    return out


def topics_by_text():
    """Each question's text mapped to its topics."""
    return {q.text: q.topics for q in questions()}
